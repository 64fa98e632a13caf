// Characters the main font lacks are shown with a face fontconfig offers; the main font's
// text stays one run of it.
#include "platform/appkit/text/font_fallback.h"

#include <gtest/gtest.h>
#include <hb-ot.h>

#include <cmath>

#include "platform/appkit/text/font.h"
#include "platform/appkit/text/line_layout.h"

namespace vlm::appkit {
namespace {

// Every test here shapes with this 13-point system font as the main font and compares fallback
// runs against its face.
const Font& font() { return *Font::systemFontOfSize(13); }

// HarfBuzz reports colour glyphs either as embedded PNG bitmaps or as COLR layers, so a face with
// either counts as a colour face.
bool isColourFace(const FontFace& face) {
    hb_face_t* f = hb_font_get_face(face.harfBuzzFont());
    return hb_ot_color_has_png(f) || hb_ot_color_has_layers(f);
}

// Mixed scripts, an emoji and unassigned code points each still give exactly one run with no
// fallback face, and empty text gives no runs at all.
TEST(FontFallbackTest, TextTheMainFontCoversIsOneRunOfIt) {
    for (std::u16string text : {std::u16string(u"Plain Latin, caf\u00e9 and e\u0301\tTab"),
                                std::u16string(u"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627"),
                                std::u16string(u"\U0001F600 grin"),
                                std::u16string(u"unassigned \u0378\U00050000 (no font has them)"), std::u16string()}) {
        auto runs = fontRuns(font().face(), text, 0, text.size());
        ASSERT_EQ(runs.size(), text.empty() ? 0u : 1u);
        if (!text.empty()) {
            EXPECT_EQ(runs[0].fallback, nullptr);
        }
    }
}

TEST(FontFallbackTest, CharactersTheMainFontLacksGoToAFaceThatHasThem) {
    // Both probes must find a face, because the cases below need a CJK face and a colour emoji
    // face.
    if (!FontFallback::faceFor(U'\u4E2D') || !FontFallback::faceFor(U'\U0001F389'))
        GTEST_SKIP() << "no CJK or emoji font is installed (scripts/install-deps installs them)";
    struct Case {
        const char* name;
        std::u16string text;
        std::size_t start, end;  // the one run shown with a fallback face
        bool colour;
    };
    // Offsets count UTF-16 units: the thumb and its skin tone are two surrogate pairs, so the run
    // is [1, 5); the flag's two regional indicators also take [1, 5); the heart and its variation
    // selector take [1, 3).
    const Case cases[] = {
        {"CJK between Latin", u"ab\u4E2D\u6587cd", 2, 4, false},
        {"an emoji with its skin tone", u"a\U0001F44D\U0001F3FDb", 1, 5, true},
        {"a flag", u"a\U0001F1EB\U0001F1F7b", 1, 5, true},
        {"a character the main font has, asked for as an emoji", u"a\u2764\uFE0Fb", 1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto runs = fontRuns(font().face(), c.text, 0, c.text.size());
        // The fallback text sits between single Latin letters, so the runs must be main, fallback,
        // main.
        ASSERT_EQ(runs.size(), 3u);
        EXPECT_EQ(runs[0].fallback, nullptr);
        EXPECT_EQ(runs[2].fallback, nullptr);
        ASSERT_NE(runs[1].fallback, nullptr);
        EXPECT_EQ(runs[1].start, c.start);
        EXPECT_EQ(runs[1].end, c.end);
        EXPECT_EQ(isColourFace(*runs[1].fallback), c.colour);
        // A positive units-per-em shows the fallback face was loaded with usable metrics.
        EXPECT_GT(runs[1].fallback->unitsPerEm(), 0u);
    }
}

// A line draws the fallback run with the fallback face (real glyphs, no missing-glyph box),
// and measuring gives the width the line is drawn with.
TEST(FontFallbackTest, ALineShowsFallbackTextWithItsFaceAndMeasuresAsItDraws) {
    if (!FontFallback::faceFor(U'\u4E2D')) GTEST_SKIP() << "no CJK font is installed";
    const std::u16string text = u"ab\u4E2D\u6587 \u05E9\u05DC\u05D5\u05DD cd";
    LineLayout line(text, font(), false);
    std::size_t fallbackRuns = 0;
    for (const auto& run : line.runs()) {
        for (const auto& g : run.glyphs) EXPECT_NE(g.id, 0u) << "a missing-glyph box";
        // A run counts as fallback when its face is a different object from the main font's face,
        // and it must be scaled to the main font's point size.
        if (&run.font->face() != &font().face()) {
            ++fallbackRuns;
            EXPECT_EQ(run.font->pointSize(), font().pointSize());
        }
    }
    // Only the CJK pair falls back; the Hebrew word stays in the main font's run.
    EXPECT_EQ(fallbackRuns, 1u);
    // The font's own measure of the whole string must match the laid-out line, fallback glyphs
    // included, within 0.01.
    EXPECT_NEAR(font().widthOfString(text), line.width(), 0.01);
    // Caret offsets 2 and 4 bracket the two CJK characters, and their span must be wider than two
    // Latin letters.
    EXPECT_GT(line.caretOffset(4) - line.caretOffset(2), 2 * font().widthOfString(u"a"));
}

}  // namespace
}  // namespace vlm::appkit
