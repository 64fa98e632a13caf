// One size limit for every surface, whoever asks for the size, and no picture rather than an
// empty one when it cannot be made.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "drawing_fixture.h"
#include "platform/appkit/drawing/surface_limits.h"
#include "platform/appkit/popover.h"
#include "platform/appkit/popup_window.h"
#include "platform/appkit/view_controller.h"

namespace vlm::testing {
namespace {

using foundation::Size;

// Each side must be within kMaxSurfaceSide, and the pixel count uses sides rounded up; for
// example, 100.2 by 50 counts as 101 × 50.
bool withinLimits(Size s) {
    return s.width <= appkit::kMaxSurfaceSide && s.height <= appkit::kMaxSurfaceSide &&
           std::ceil(s.width) * std::ceil(s.height) <= static_cast<double>(appkit::kMaxSurfacePixels);
}

TEST_F(DrawingTest, AWindowsSurfaceIsCutToTheLimitsWithItsTopLeftKept) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case gives the asked content size, whether the window has a bar, and the content size
    // expected. Sides are cut to 32767, the bar's height comes out of a tall content, and a square
    // too large for the pixel budget keeps its width while losing height. A NaN side becomes 0.
    struct Case {
        Size asked;
        bool menuBar;
        Size content;
    } cases[] = {
        {{800, 600}, false, {800, 600}},
        {{40000, 100}, false, {32767, 100}},
        {{100, 40000}, false, {100, 32767}},
        {{100, 40000}, true, {100, 32767 - 24}},  // the bar counts
        {{16000, 16000}, false, {16000, 2097}},   // the pixel budget
        {{1e308, 1e308}, false, {32767, 1024}},
        {{nan, 50}, false, {0, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.asked.width << " x " << c.asked.height << (c.menuBar ? " with bar" : ""));
        auto w = makeWindow(200, 100, c.menuBar);
        double top = w->frame().maxY();
        w->setContentSize(c.asked);
        EXPECT_EQ(w->contentRect().size, c.content);
        // The frame's top edge stays put, so a resize grows or shrinks the window downward.
        EXPECT_EQ(w->frame().maxY(), top);
        EXPECT_TRUE(withinLimits(w->surfaceFrame().size));
        // A surface frame set directly, not through the content size, is cut to the same limits.
        w->setSurfaceFrame(makeRect(0, 0, 65535, 65535));  // as an X event could ask
        EXPECT_TRUE(withinLimits(w->surfaceFrame().size));
        w->close();
    }
}

TEST_F(DrawingTest, APictureOfAWindowAtTheWidthLimitIsMade) {
    auto w = makeWindow(200, 100);
    w->setContentSize({40000, 60});
    Bitmap shot = w->snapshot();
    // A snapshot exactly at the side limit is made and encodes to non-empty PNG data.
    EXPECT_EQ(shot.width(), 32767);
    EXPECT_EQ(shot.height(), 60);
    EXPECT_FALSE(shot.pngData().empty());
}

TEST_F(DrawingTest, APopoversBubbleStaysWithinTheLimits) {
    auto w = makeWindow(600, 400);
    auto anchor = std::make_shared<SwatchView>(makeRect(100, 50, 80, 20), rgb(0, 0, 1));
    root->addSubview(anchor);
    auto popover = appkit::Popover::create();
    popover->setContentViewController(
        std::make_shared<appkit::ViewController>(std::make_shared<SwatchView>(makeRect(0, 0, 10, 10), rgb(0, 1, 0))));
    // A content size far past the limits is cut when shown, so both the bubble and the content
    // size stay in range.
    popover->setContentSize({50000, 50000});
    popover->showRelativeToRect(anchor->bounds(), anchor, appkit::RectEdge::MaxY);
    ASSERT_TRUE(popover->popup());
    EXPECT_TRUE(withinLimits(popover->popup()->frame().size));
    EXPECT_LT(popover->contentSize().width, 32767);
    // A popup made directly with a 2e6-point height is cut at creation, the same as windows.
    auto bigPopup = appkit::PopupWindow::create(appkit::PopupKind::Menu, w, makeRect(0, 0, 300, 2e6), nullptr);
    EXPECT_TRUE(withinLimits(bigPopup->frame().size)) << "a menu of many rows is cut";
    popover->performClose();
}

TEST(Bitmap, APictureThatCannotBeMadeIsNoneAndLeavesTheFileAlone) {
    Bitmap tooWide(40000, 10);
    EXPECT_TRUE(tooWide.isNull());
    EXPECT_TRUE(tooWide.pngData().empty());
    EXPECT_TRUE(tooWide.copy().isNull());
    // The process id in the name keeps test runs at the same time from sharing a file.
    auto path = std::filesystem::temp_directory_path() / ("vlm-bitmap-" + std::to_string(::getpid()) + ".png");
    std::ofstream(path) << "earlier picture";
    // A bitmap too wide to exist writes nothing: writePng reports failure, and the file keeps its
    // earlier contents.
    EXPECT_FALSE(tooWide.writePng(path.string()));
    std::stringstream kept;
    kept << std::ifstream(path).rdbuf();
    EXPECT_EQ(kept.str(), "earlier picture");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace vlm::testing
