/*
 * Each test builds a window, adds SwatchViews under root, and reads pixels back from snapshot(),
 * or from bitmap() after displayIfNeeded(). Together they cover flipped and unflipped coordinates,
 * repainting only damaged rectangles, uncovering what moved views left behind, clipping and
 * scrolling, a very deep tree, byte-stable PNG output, the dark appearance, presenter
 * notifications and the menu bar's room.
 */
#include <cstdlib>

#include "drawing_fixture.h"

namespace vlm::testing {
namespace {

TEST_F(DrawingTest, ViewsPaintInTheirOwnCoordinatesWhicheverWayTheirYAxisGrows) {
    auto w = makeWindow(200, 100);
    // In the flipped root, y = 10 is near the top; an unflipped child counts y from its bottom.
    auto flippedChild = std::make_shared<SwatchView>(makeRect(10, 10, 40, 20), rgb(1, 0, 0), true);
    // The unflipped child covers surface rows 10 to 50. Its marker at its own (0, 0) therefore
    // lands at rows 40 to 50, x 100 to 110, which the probe at (102, 48) hits, while (102, 12)
    // near its top is plain blue.
    auto unflippedChild = std::make_shared<SwatchView>(makeRect(100, 10, 40, 40), rgb(0, 0, 1), false);
    unflippedChild->marker = makeRect(0, 0, 10, 10);  // its bottom-left corner
    root->addSubview(flippedChild);
    root->addSubview(unflippedChild);
    Bitmap shot = w->snapshot();
    EXPECT_EQ(shot.width(), 200);
    EXPECT_EQ(shot.height(), 100);
    EXPECT_EQ(shot.pixelAt(12, 12), argb(255, 0, 0));
    // The flipped child is 20 tall from y = 10, so row 32 is past its bottom and shows the white
    // background.
    EXPECT_EQ(shot.pixelAt(12, 32), argb(255, 255, 255));
    EXPECT_EQ(shot.pixelAt(102, 48), argb(0, 0, 0)) << "an unflipped view's origin is its bottom left";
    EXPECT_EQ(shot.pixelAt(102, 12), argb(0, 0, 255));
}

TEST_F(DrawingTest, OnlyTheDirtyRegionIsPaintedAgain) {
    auto w = makeWindow(300, 200);
    auto a = std::make_shared<SwatchView>(makeRect(10, 10, 50, 50), rgb(1, 0, 0));
    auto b = std::make_shared<SwatchView>(makeRect(200, 100, 50, 50), rgb(0, 1, 0));
    root->addSubview(a);
    root->addSubview(b);
    w->displayIfNeeded();
    int aPaints = a->paints, bPaints = b->paints, rootPaints = root->paints;
    // The first pass painted everything, so a second pass with no change returns no dirty
    // rectangles.
    EXPECT_TRUE(w->displayIfNeeded().empty()) << "nothing changed, nothing painted";

    b->setColor(rgb(0, 0, 1));
    auto painted = w->displayIfNeeded();
    ASSERT_EQ(painted.size(), 1u);
    // setColor marks only b, so the one dirty rectangle is b's frame in root coordinates.
    EXPECT_EQ(painted[0], makeRect(200, 100, 50, 50));
    EXPECT_EQ(a->paints, aPaints) << "a view outside the damage is not asked to paint";
    EXPECT_EQ(b->paints, bPaints + 1);
    EXPECT_EQ(root->paints, rootPaints + 1);
    EXPECT_EQ(root->lastDirty, makeRect(200, 100, 50, 50)) << "the parent paints only the damaged part";
    EXPECT_EQ(w->bitmap().pixelAt(210, 110), argb(0, 0, 255));
    EXPECT_EQ(w->bitmap().pixelAt(20, 20), argb(255, 0, 0));
}

TEST_F(DrawingTest, MovingHidingAndRemovingRepaintWhatWasUnderneath) {
    auto w = makeWindow(200, 100);
    auto v = std::make_shared<SwatchView>(makeRect(10, 10, 20, 20), rgb(1, 0, 0));
    root->addSubview(v);
    w->displayIfNeeded();
    // A move must also repaint the old frame, so (15, 15) turns white again.
    v->setFrameOrigin({100, 10});
    w->displayIfNeeded();
    EXPECT_EQ(w->bitmap().pixelAt(15, 15), argb(255, 255, 255));
    EXPECT_EQ(w->bitmap().pixelAt(105, 15), argb(255, 0, 0));
    // Hiding, showing and removing each dirty the view's frame, so each pass flips (105, 15)
    // between red and white.
    v->setHidden(true);
    w->displayIfNeeded();
    EXPECT_EQ(w->bitmap().pixelAt(105, 15), argb(255, 255, 255));
    v->setHidden(false);
    w->displayIfNeeded();
    EXPECT_EQ(w->bitmap().pixelAt(105, 15), argb(255, 0, 0));
    v->removeFromSuperview();
    w->displayIfNeeded();
    EXPECT_EQ(w->bitmap().pixelAt(105, 15), argb(255, 255, 255));
}

TEST_F(DrawingTest, SubviewsAreClippedToTheirParentAndScrolledWithItsBounds) {
    auto w = makeWindow(200, 100);
    auto parent = std::make_shared<SwatchView>(makeRect(10, 10, 50, 50), rgb(0, 1, 0));
    auto child = std::make_shared<SwatchView>(makeRect(40, 0, 100, 20), rgb(1, 0, 0));
    // The child runs from x = 40 to 140 inside a parent 50 wide at surface x 10. Only surface x 50
    // to 60 lies inside the parent, so (55, 15) is red and (65, 15) is clipped away.
    parent->addSubview(child);
    root->addSubview(parent);
    Bitmap shot = w->snapshot();
    EXPECT_EQ(shot.pixelAt(55, 15), argb(255, 0, 0));
    EXPECT_EQ(shot.pixelAt(65, 15), argb(255, 255, 255)) << "nothing of the child outside its parent";
    parent->setBoundsOrigin({30, 0});  // scrolled: the child moves left by 30
    shot = w->snapshot();
    // With the bounds origin at x = 30, the child's left edge sits at parent x 10, which is
    // surface x 20. So (25, 15) is the child and (15, 15) is the parent's own green.
    EXPECT_EQ(shot.pixelAt(25, 15), argb(255, 0, 0));
    EXPECT_EQ(shot.pixelAt(15, 15), argb(0, 255, 0));
}

TEST_F(DrawingTest, AVeryDeepTreePaintsWithoutExhaustingTheStack) {
    auto w = makeWindow(100, 100);
    std::shared_ptr<View> parent = root;
    std::vector<std::shared_ptr<SwatchView>> chain;
    // Each view fills the window and is the only subview of the one before it, so painting
    // descends 50000 levels.
    for (int i = 0; i < 50000; ++i) {
        auto v = std::make_shared<SwatchView>(makeRect(0, 0, 100, 100), rgb(1, 1, 1));
        parent->addSubview(v);
        parent = v;
        chain.push_back(v);
    }
    chain.back()->setColor(rgb(1, 0, 0));
    // The innermost view paints last, so its red covers every white ancestor at the centre.
    EXPECT_EQ(w->snapshot().pixelAt(50, 50), argb(255, 0, 0));
    // Taken apart from the bottom so that destruction does not recurse either.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->removeFromSuperview();
}

TEST_F(DrawingTest, ScreenshotsOfTheSameStateAreTheSameBytes) {
    auto w = makeWindow(160, 80, true);
    auto v = std::make_shared<SwatchView>(makeRect(10, 10, 20, 20), rgb(0.2, 0.4, 0.6));
    root->addSubview(v);
    std::string first = w->snapshot().pngData();
    // Marking all of root dirty forces a fresh paint, yet the encoded bytes must match the first
    // snapshot.
    root->setNeedsDisplay();
    EXPECT_EQ(w->snapshot().pngData(), first);
    // A PNG stream starts with one non-ASCII byte followed by the letters PNG.
    EXPECT_EQ(first.substr(1, 3), "PNG");
}

TEST_F(DrawingTest, TheDarkAppearanceRepaintsEveryWindowInItsColours) {
    auto w = Window::create(makeRect(0, 0, 100, 60), appkit::kWindowStyleTitled);
    w->setContentView(std::make_shared<View>(makeRect(0, 0, 100, 60)));  // paints nothing itself
    w->makeKeyAndOrderFront();
    std::uint32_t light = w->snapshot().pixelAt(50, 30);
    foundation::UserDefaults::standard().setGlobalObject("AppleInterfaceStyle", foundation::Value("Dark"));
    foundation::NotificationCenter::distributedCenter().post("AppleInterfaceThemeChangedNotification");
    // bitmap() is the surface as last painted, so setting the default and posting the notification
    // alone leave the pixel unchanged.
    std::uint32_t dark = w->bitmap().copy().pixelAt(50, 30);
    EXPECT_EQ(dark, light) << "nothing is repainted before the next display pass";
    dark = w->snapshot().pixelAt(50, 30);
    // The sum of the three 8-bit channels runs from 0 to 765. Below 300 means a mean under 100;
    // above 600 means a mean over 200.
    auto luminance = [](std::uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
    EXPECT_LT(luminance(dark), 300);
    EXPECT_GT(luminance(light), 600);
}

TEST_F(DrawingTest, APresenterHearsOfChangesAndOfDirtyWindowsOnce) {
    auto presenter = std::make_shared<RecordingPresenter>();
    appkit::setCurrentPresenter(presenter);
    auto w = makeWindow(100, 100);
    w->displayIfNeeded();
    presenter->needsDisplay.clear();
    root->setNeedsDisplayInRect(makeRect(0, 0, 10, 10));
    root->setNeedsDisplayInRect(makeRect(50, 50, 10, 10));
    EXPECT_EQ(presenter->needsDisplay.size(), 1u) << "told once until displayed";
    w->displayIfNeeded();
    root->setNeedsDisplay();
    EXPECT_EQ(presenter->needsDisplay.size(), 2u);

    presenter->windowChanges.clear();
    w->setTitle("Renamed");
    w->miniaturize();  // not miniaturizable: nothing happens
    w->orderOut();
    w->close();
    using C = appkit::WindowChange;
    std::vector<C> kinds;
    for (auto& [number, change] : presenter->windowChanges) kinds.push_back(change);
    // setTitle gives Title. orderOut and close between them give Key, Visibility and Closed, and
    // miniaturize adds nothing.
    EXPECT_EQ(kinds, (std::vector<C>{C::Title, C::Key, C::Visibility, C::Closed}));
}

TEST_F(DrawingTest, AMenuBarSitsAboveTheContentAndTakesNoContentEvents) {
    auto menu = appkit::Menu::create("Main");
    auto file = appkit::MenuItem::create("File");
    file->setSubmenu(appkit::Menu::create("File"));
    menu->addItem(file);
    // The main menu is set before the window is made, so the window's surface gets a bar.
    appkit::Application::shared().setMainMenu(menu);
    auto w = makeWindow(300, 100, true);
    // The 100-point content plus a 24-point bar makes 124.
    EXPECT_EQ(w->surfaceFrame().size, (foundation::Size{300, 124}));
    EXPECT_EQ(w->contentRect().size, (foundation::Size{300, 100})) << "the content keeps its size";
    Bitmap shot = w->snapshot();
    EXPECT_EQ(shot.height(), 124);
    // Row 30 is past the 24-pixel bar and inside the white content, while row 10 is in the bar.
    EXPECT_EQ(shot.pixelAt(150, 30), argb(255, 255, 255)) << "the content starts under the bar";
    EXPECT_NE(shot.pixelAt(150, 10), argb(255, 255, 255)) << "the bar has the window's background";
    // The bar's own point maps to the top of the surface, the content's origin to its bottom.
    EXPECT_EQ(w->surfacePointToBase({0, 0}), (foundation::Point{0, 124}));
    // Both conversions flip y about the surface height of 124, so each maps (0, 0) to (0, 124).
    EXPECT_EQ(w->basePointToSurface({0, 0}), (foundation::Point{0, 124}));
}

}  // namespace
}  // namespace vlm::testing
