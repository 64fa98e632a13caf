#include <gtest/gtest.h>

#include "platform/foundation/text_encoding.h"

using namespace vlm::foundation;

TEST(TextEncoding, RoundTripsAcrossPlanes) {
    std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
    auto utf16 = utf8ToUtf16(text);
    EXPECT_EQ(utf16.size(), 5u);  // the emoji takes two code units
    EXPECT_EQ(utf16ToUtf8(utf16), text);
}

TEST(TextEncoding, InvalidInputIsReplacedOrRefused) {
    EXPECT_EQ(utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_FALSE(utf8ToUtf16Strict("a\xC0\xAF"));  // overlong
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

// The ASCII fast path hands over to the general one wherever the first other character
// falls, and appending keeps what was there.
TEST(TextEncoding, AppendingConvertsEveryMixOfAsciiAndOtherCharacters) {
    const std::u16string tails[] = {u"", u"\u00E9", u"\u20AC!", u"\U0001F600abc", u"x\xD800y", u"\xDC00"};
    for (std::size_t ascii = 0; ascii < 11; ++ascii) {
        for (const auto& tail : tails) {
            std::u16string text = std::u16string(ascii, u'a') + tail + u"0123456789";
            std::string out = "kept";
            appendUtf8(out, text);
            std::u16string valid = text;
            for (auto& c : valid)
                if (c == u'\xD800' || (c == u'\xDC00' && tail == u"\xDC00")) c = u'\uFFFD';
            EXPECT_EQ(out.substr(0, 4), "kept");
            EXPECT_EQ(utf8ToUtf16(out.substr(4)), valid) << ascii;
        }
    }
}
