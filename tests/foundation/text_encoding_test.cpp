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
