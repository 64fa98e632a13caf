/*
 * Checks base64Encode against known encodings. The cases cover the standard alphabet and '='
 * padding for inputs of zero to six bytes, a sentence, and bytes above 0x7F with an embedded NUL,
 * and a long input must come out as one unbroken line.
 */
#include <gtest/gtest.h>

#include "platform/foundation/base64.h"

namespace vlm::foundation {
namespace {

TEST(Base64Test, EncodesWithTheStandardAlphabetAndPadding) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"Many hands make light work.", "TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu"},
        {std::string("\xfb\xff\xbf\x00\x01", 5), "+/+/AAE="},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(base64Encode(input), expected) << input;
}

TEST(Base64Test, LongInputHasNoLineBreaks) {
    std::string encoded = base64Encode(std::string(3000, 'x'));
    // 3000 bytes are 1000 groups of three, and each group gives four characters, so 4000 with no
    // padding.
    EXPECT_EQ(encoded.size(), 4000u);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    EXPECT_EQ(encoded.substr(0, 4), "eHh4");
}

}  // namespace
}  // namespace vlm::foundation
