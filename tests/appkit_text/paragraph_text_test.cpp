/*
 * Checks the paragraph text store against a plain std::u16string kept as a model: every edit is
 * applied to both, and whole contents, copied spans, single code units, runs, long space runs,
 * UTF-8 output and the line terminator must agree. The random tests use fixed seeds, so a failing
 * step reproduces and its number is reported. Several cases place edits so that the store's
 * internal gap sits inside a surrogate pair or a CR LF, and the reads must still see the text as
 * one sequence.
 */
#include "platform/appkit/text/paragraph_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {
namespace {

// Reads the whole text through appendTo from 0 for size(), so the comparison covers both sides of
// wherever the gap was left.
std::u16string contents(const ParagraphText& p) {
    std::u16string out;
    p.appendTo(out, 0, p.size());
    return out;
}

// Edits at wandering places, runs read across the gap and copies of parts of it all agree
// with a plain string.
TEST(ParagraphTextTest, EditsAndReadsMatchAPlainString) {
    std::mt19937 rng(5);
    std::u16string model = u"the first words";
    ParagraphText text{std::u16string(model)};
    for (int step = 0; step < 3000; ++step) {
        // The offset can equal size(), so appends at the end are covered too.
        std::size_t offset = rng() % (model.size() + 1);
        // Clamped to what lies after offset; one step in four may remove up to 299 units, the rest
        // 0 to 2.
        std::size_t length = std::min<std::size_t>(model.size() - offset, rng() % 4 == 0 ? rng() % 300 : rng() % 3);
        // The inserted letter changes with the step, so text put in the wrong place shows as a
        // mismatch; one in five inserts up to 199 units.
        std::u16string inserted(rng() % 5 == 0 ? rng() % 200 : rng() % 3, static_cast<char16_t>(u'a' + step % 26));
        text.replace(offset, length, inserted);
        model.replace(offset, length, inserted);
        ASSERT_EQ(text.size(), model.size());
        ASSERT_EQ(contents(text), model) << "step " << step;
        // An empty model would make the modulo below divide by zero.
        if (model.empty()) continue;
        // count ranges from 0 up to size() minus from, so a read may end exactly at the text end.
        std::size_t from = rng() % model.size(), count = rng() % (model.size() - from + 1);
        std::u16string part;
        text.appendTo(part, from, count);
        ASSERT_EQ(part, model.substr(from, count));
        std::size_t i = rng() % model.size();
        ASSERT_EQ(text[i], model[i]);
        if (step % 3 == 0) {
            ASSERT_EQ(text.run(from, count), model.substr(from, count));
        }
    }
}

// Reference scan: each maximal run of ' ' at least kLongSpaceRun long, as start and length; a
// non-space advances by one so the loop always ends.
std::vector<SpaceRun> longSpaceRunsOf(const std::u16string& text) {
    std::vector<SpaceRun> runs;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t j = i;
        while (j < text.size() && text[j] == u' ') ++j;
        if (j - i >= ParagraphText::kLongSpaceRun) runs.push_back({i, j - i});
        i = j > i ? j : i + 1;
    }
    return runs;
}

// The long runs of spaces follow every edit: runs cut, joined, grown, shrunk and moved.
TEST(ParagraphTextTest, LongSpaceRunsFollowEdits) {
    std::mt19937 rng(11);
    auto piece = [&]() -> std::u16string {
        switch (rng() % 4) {
            // Up to 299 spaces, so runs cross the threshold and merge or split with the single
            // spaces around them.
            case 0: return std::u16string(rng() % 300, u' ');
            case 1: return u"word ";
            case 2: return u" ";
            default: return u"x";
        }
    };
    std::u16string model;
    for (int i = 0; i < 60; ++i) model += piece();
    ParagraphText text{std::u16string(model)};
    ASSERT_EQ(text.longSpaceRuns(), longSpaceRunsOf(model));
    for (int step = 0; step < 3000; ++step) {
        std::size_t offset = rng() % (model.size() + 1);
        std::size_t length = std::min<std::size_t>(model.size() - offset, rng() % 3 == 0 ? rng() % 400 : rng() % 3);
        std::u16string inserted;
        for (int k = rng() % 3; k > 0; --k) inserted += piece();
        text.replace(offset, length, inserted);
        model.replace(offset, length, inserted);
        ASSERT_EQ(text.longSpaceRuns(), longSpaceRunsOf(model)) << "step " << step;
        // Cutting 10000 units from the front keeps the model near 20000 units over 3000 steps.
        if (model.size() > 20000) {
            text.replace(0, 10000, u"");
            model.erase(0, 10000);
        }
    }
}

std::string utf8Of(const ParagraphText& text) {
    std::string out;
    foundation::Utf8Appender appender(out);
    text.appendUtf8(appender);
    appender.finish();
    return out;
}

TEST(ParagraphTextTest, UtfEightKeepsASurrogatePairTheGapSplits) {
    ParagraphText text{std::u16string(u"a\U0001F600b")};
    text.replace(2, 0, u"");  // puts the gap between the two halves of the pair
    // Inserting and removing x leaves the text unchanged while an edit has been made between the
    // two halves.
    text.replace(2, 0, u"x");
    text.replace(2, 1, u"");
    // The pair must come out as one four-byte sequence, not as two halves encoded apart.
    EXPECT_EQ(utf8Of(text), "a\xF0\x9F\x98\x80" "b");
    text.replace(0, 1, u"\u00E9");
    EXPECT_EQ(utf8Of(text), "\xC3\xA9\xF0\x9F\x98\x80" "b");
}

TEST(ParagraphTextTest, TerminatorLengthReadsAcrossTheGap) {
    ParagraphText text{std::u16string(u"ab\r\n")};
    // An empty replace at 3 leaves the gap between CR and LF, and both are still counted.
    text.replace(3, 0, u"");
    EXPECT_EQ(text.terminatorLength(), 2u);
    text.replace(0, 4, u"");
    EXPECT_EQ(text.terminatorLength(), 0u);
}

}  // namespace
}  // namespace vlm::appkit
