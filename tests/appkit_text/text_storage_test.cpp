#include "platform/appkit/text/text_storage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {
namespace {

std::size_t expectedParagraphCount(const std::u16string& text) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;  // counted at the LF
        if (c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029') ++count;
    }
    return count;
}

void expectMatches(const TextStorage& storage, const std::u16string& model) {
    ASSERT_EQ(storage.length(), model.size());
    ASSERT_EQ(storage.string(), model);
    ASSERT_EQ(storage.utf8String(), foundation::utf16ToUtf8(model));  // what paragraphs keep follows edits
    // Compared where the edits left each paragraph's gap: equal, and not once a code unit differs.
    ASSERT_TRUE(storage.isEqualToString(model));
    for (std::size_t at : {std::size_t{0}, model.size() / 2, model.size() - 1}) {
        if (at >= model.size()) continue;
        std::u16string other = model;
        other[at] = other[at] == u'x' ? u'y' : u'x';
        ASSERT_FALSE(storage.isEqualToString(other)) << "differs at " << at;
    }
    ASSERT_FALSE(storage.isEqualToString(model + u"x"));
    ASSERT_EQ(storage.paragraphCount(), expectedParagraphCount(model));
    std::u16string joined;
    for (std::size_t i = 0; i < storage.paragraphCount(); ++i) {
        // Positions found through the block summaries agree with walking the paragraphs.
        ASSERT_EQ(storage.paragraphStart(i), joined.size()) << "paragraph " << i;
        std::size_t start = 0;
        ASSERT_EQ(storage.paragraphIndexAt(joined.size(), start), i);
        ASSERT_EQ(start, joined.size());
        joined += storage.paragraphAtIndex(i).all();
    }
    ASSERT_EQ(joined, model);
    std::size_t start = 0;
    ASSERT_EQ(storage.paragraphIndexAt(model.size(), start), storage.paragraphCount() - 1);
}

TEST(TextStorageTest, EditsJoinAndSplitCarriageReturnLineFeed) {
    struct Case {
        std::u16string text;
        std::size_t location, length;
        std::u16string replacement;
    };
    const Case cases[] = {
        {u"a\r", 2, 0, u"\n"},       // LF after a lone CR joins it: one break
        {u"a\r\nb", 2, 0, u"x"},     // text between CR and LF splits it: two breaks
        {u"a\rx\nb", 2, 1, u""},     // deleting what separates them joins them again
        {u"a\r\n\r\nb", 1, 2, u""},  // the first break removed, the second stays
        {u"\r", 0, 0, u"\n"},        // LF before CR: two breaks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        TextStorage storage(c.text);
        std::u16string model = c.text;
        storage.replaceCharactersInRange(c.location, c.length, c.replacement);
        model.replace(c.location, c.length, c.replacement);
        expectMatches(storage, model);
    }
}

TEST(TextStorageTest, RangeOutsideTheTextThrowsAndChangesNothing) {
    TextStorage storage(u"abc\ndef");
    const std::size_t huge = std::numeric_limits<std::size_t>::max();
    const std::pair<std::size_t, std::size_t> ranges[] = {{8, 0}, {5, 3}, {huge, 2}, {1, huge}};
    for (auto [location, length] : ranges) {
        EXPECT_THROW(storage.replaceCharactersInRange(location, length, u"x"), std::out_of_range);
        expectMatches(storage, u"abc\ndef");
    }
}

TEST(TextStorageTest, SetAttributedStringReplacesTextAndFont) {
    TextStorage storage(u"old\ntext");
    auto font = Font::systemFontOfSize(20);
    storage.setAttributedString(u"new", font);
    expectMatches(storage, u"new");
    EXPECT_EQ(storage.font(), font);
}

// Random edits over a text of many paragraphs (several blocks) agree with a plain string.
TEST(TextStorageTest, RandomEditsMatchAPlainString) {
    std::mt19937 rng(1234);
    const std::u16string alphabet = u"ab \n\r\u2028\u2029\xD800\xDC00\u00E9";
    auto randomText = [&](std::size_t n) {
        std::u16string s;
        for (std::size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
        return s;
    };
    std::u16string model = randomText(3000);
    TextStorage storage(model);
    expectMatches(storage, model);
    for (int step = 0; step < 2000; ++step) {
        std::size_t location = rng() % (model.size() + 1);
        std::size_t maxLength = model.size() - location;
        std::size_t length = rng() % 4 == 0 ? rng() % (maxLength + 1) : std::min<std::size_t>(maxLength, rng() % 3);
        std::u16string replacement = randomText(rng() % 5 == 0 ? rng() % 400 : rng() % 3);
        storage.replaceCharactersInRange(location, length, replacement);
        model.replace(location, length, replacement);
        if (model.size() < 500) {  // keep the text large enough to span blocks
            std::u16string more = randomText(2000);
            storage.replaceCharactersInRange(model.size(), 0, more);
            model += more;
        }
        ASSERT_NO_FATAL_FAILURE(expectMatches(storage, model)) << "step " << step;
    }
}

}  // namespace
}  // namespace vlm::appkit
