#include <gtest/gtest.h>

#include <cstdint>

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

// Text handed over in pieces converts as the whole does, wherever the pieces split it (inside
// a surrogate pair too) and however long it is; a high surrogate ending the last piece alone
// is replaced.
TEST(TextEncoding, AppenderJoinsPiecesSplitAnywhere) {
    std::u16string text;
    for (int i = 0; i < 9000; ++i) text += i % 7 == 0 ? u"\U0001F600" : i % 5 == 0 ? u"\u00E9\u20AC" : u"abc";
    std::u16string expected = text + u"\uFFFD";
    text += u'\xD800';
    for (std::size_t piece : {1u, 2u, 3u, 1000u, 50000u}) {
        std::string out = "kept";
        {
            Utf8Appender appender(out);
            for (std::size_t at = 0; at < text.size(); at += piece)
                appender.append(std::u16string_view(text).substr(at, piece));
        }
        EXPECT_EQ(out.substr(0, 4), "kept");
        EXPECT_EQ(utf8ToUtf16(out.substr(4)), expected) << "pieces of " << piece;
    }
}

// A string reserved for the whole text stays where it is however many pieces fill it.
TEST(TextEncoding, AppenderFillsReservedRoomInPlace) {
    std::string out;
    out.reserve(100 * 85 + 4);
    const char* where = out.data();
    {
        Utf8Appender appender(out);
        for (int i = 0; i < 100; ++i) appender.append(std::u16string(85, u'a' + static_cast<char16_t>(i % 26)));
    }
    EXPECT_EQ(out.data(), where);
    EXPECT_EQ(out.size(), 100u * 85);
    EXPECT_EQ(out.substr(85, 3), "bbb");
}

namespace {

// {"k":"é😀"} in the given encoding, optionally with its byte-order mark.
std::string encoded(const std::string& name, bool bom) {
    std::u32string text = U"{\"k\":\"\u00E9\U0001F600\"}";
    std::string out;
    auto put = [&](std::uint32_t unit, int width, bool big) {
        for (int k = 0; k < width; ++k) {
            int shift = 8 * (big ? width - 1 - k : k);
            out.push_back(static_cast<char>((unit >> shift) & 0xFF));
        }
    };
    bool big = name.find("BE") != std::string::npos;
    int width = name.rfind("UTF-32", 0) == 0 ? 4 : 2;
    if (bom) put(0xFEFF, width, big);
    for (char32_t cp : text) {
        if (width == 4 || cp < 0x10000) {
            put(cp, width, big);
        } else {
            put(0xD800 + ((cp - 0x10000) >> 10), 2, big);
            put(0xDC00 + ((cp - 0x10000) & 0x3FF), 2, big);
        }
    }
    return out;
}

}  // namespace

TEST(TextEncoding, JsonTextIsReadInEveryUnicodeEncoding) {
    const std::string utf8 = "{\"k\":\"\xC3\xA9\xF0\x9F\x98\x80\"}";
    EXPECT_EQ(jsonTextAsUtf8(utf8), utf8);
    EXPECT_EQ(jsonTextAsUtf8("\xEF\xBB\xBF" + utf8), utf8);
    EXPECT_EQ(jsonTextAsUtf8("\xFF"), "\xFF") << "UTF-8 is left for the JSON reader to check";
    for (const char* name : {"UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"})
        for (bool bom : {false, true}) EXPECT_EQ(jsonTextAsUtf8(encoded(name, bom)), utf8) << name << " bom " << bom;
    EXPECT_EQ(jsonTextAsUtf8(std::string("1\0", 2)), "1");  // short UTF-16LE text

    std::string oddLength = encoded("UTF-16LE", false) + "x";
    std::string unpaired = std::string("{\0\"\0", 4) + std::string("\x00\xD8", 2) + std::string("\"\0}\0", 4);
    std::string beyondUnicode = encoded("UTF-32BE", false);
    beyondUnicode[4 * 6] = '\x01';  // the first character of the text value, beyond U+10FFFF
    for (const std::string& bad : {oddLength, unpaired, beyondUnicode}) EXPECT_FALSE(jsonTextAsUtf8(bad));
}
