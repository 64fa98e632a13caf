/*
 * Tests the system font cache, size checks, metric scaling and file loading errors of Font and
 * FontFace. systemFontOfSize hands back one shared instance per point size, even when several
 * threads ask at once, and maps any size that is not positive and finite to
 * kDefaultSystemFontSize. FontFace::fromFile reports a file it cannot load as a std::runtime_error
 * whose message holds the path.
 */
#include "platform/appkit/text/font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vlm::appkit {
namespace {

TEST(FontTest, SystemFontIsOneInstancePerSizeAcrossThreads) {
    std::vector<std::shared_ptr<const Font>> seen(4);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, so the test needs no lock. Equal pointers show the
    // cache built one instance despite the race.
    for (auto& slot : seen) threads.emplace_back([&slot] { slot = Font::systemFontOfSize(17.5); });
    for (auto& t : threads) t.join();
    for (const auto& font : seen) EXPECT_EQ(font, seen.front());
    EXPECT_EQ(seen.front()->pointSize(), 17.5);
    // A different size must give a different instance.
    EXPECT_NE(Font::systemFontOfSize(13), seen.front());
}

TEST(FontTest, SizeThatIsNotPositiveAndFiniteGivesTheDefaultSize) {
    auto standard = Font::systemFontOfSize(Font::kDefaultSystemFontSize);
    // NaN and infinity are rejected along with zero and negative sizes.
    for (double size : {0.0, -4.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(Font::systemFontOfSize(size), standard);
    }
}

TEST(FontTest, MetricsAndAdvancesScaleLinearlyWithSize) {
    auto small = Font::systemFontOfSize(13);
    auto large = Font::systemFontOfSize(26);
    // The descender is a positive distance below the baseline, so line height is the plain sum of
    // the two.
    EXPECT_GT(small->ascender(), small->descender());
    EXPECT_GT(small->descender(), 0);
    EXPECT_EQ(small->lineHeight(), small->ascender() + small->descender());
    // EXPECT_EQ rather than NEAR: doubling the size must double metrics and advances exactly.
    EXPECT_EQ(large->lineHeight(), 2 * small->lineHeight());
    EXPECT_GT(small->widthOfString(u"Hello"), 0);
    EXPECT_EQ(large->widthOfString(u"Hello"), 2 * small->widthOfString(u"Hello"));
}

TEST(FontTest, UnloadableFontFileIsAnErrorNamingThePath) {
    std::string garbage = ::testing::TempDir() + "vlm_not_a_font.ttf";
    // If the file cannot be created, this path is simply missing and loading it must still throw.
    if (FILE* f = std::fopen(garbage.c_str(), "wb")) {
        std::fputs("not a font", f);
        std::fclose(f);
    }
    // One path has no file at all; the other is a file of plain text bytes.
    for (const std::string& path : {std::string("/nonexistent/vlm/NoSuchFont.ttf"), garbage}) {
        SCOPED_TRACE(path);
        try {
            FontFace::fromFile(path);
            ADD_FAILURE() << "loading succeeded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    std::remove(garbage.c_str());
}

}  // namespace
}  // namespace vlm::appkit
