/*
 * Tests for popovers shown in popup windows of kind Popover, attached to an anchor view in a 600
 * by 400 window. The anchor sits at (100, 50), 80 by 20, in the flipped root. The content is 200
 * by 100 with a red square 50 by 20 at (10, 10), which lets snapshots find the content inside the
 * bubble. TearDown closes the popover and drains the main queue before the window fixture goes
 * away.
 */
#include "drawing_fixture.h"
#include "platform/appkit/popover.h"
#include "platform/appkit/popover_frame_view.h"
#include "platform/appkit/popup_window.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/view_controller.h"

namespace vlm::testing {
namespace {

class PopoverPopupTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        window = makeWindow(600, 400);
        anchor = std::make_shared<SwatchView>(makeRect(100, 50, 80, 20), rgb(0, 0, 1));
        root->addSubview(anchor);
        content = std::make_shared<SwatchView>(makeRect(0, 0, 200, 100), rgb(0, 1, 0));
        inner = std::make_shared<SwatchView>(makeRect(10, 10, 50, 20), rgb(1, 0, 0));
        content->addSubview(inner);
        popover = appkit::Popover::create();
        popover->setBehavior(appkit::PopoverBehavior::Transient);
        popover->setContentViewController(std::make_shared<appkit::ViewController>(content));
        popover->setContentSize({200, 100});
    }
    void TearDown() override {
        popover->performClose();
        // runPending is called until it reports nothing ran, so work queued during the close is
        // finished before the base teardown.
        while (dispatch::MainQueue::shared().runPending() > 0) {
        }
        DrawingTest::TearDown();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<SwatchView> anchor, content, inner;
    std::shared_ptr<appkit::Popover> popover;
};

TEST_F(PopoverPopupTest, AShownPopoverFloatsInABubbleUnderItsFlippedAnchor) {
    popover->showRelativeToRect(anchor->bounds(), anchor, appkit::RectEdge::MaxY);
    auto popup = popover->popup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->kind(), appkit::PopupKind::Popover);
    EXPECT_EQ(content->window(), window) << "its views belong to the anchor's window";
    // The root is flipped: the anchor's 50 to 70 from the top becomes a bottom edge at contentRect
    // maxY minus 70 on screen.
    Rect anchorOnScreen = makeRect(window->contentRect().minX() + 100, window->contentRect().maxY() - 70, 80, 20);
    // MaxY of a flipped view is its bottom: the bubble hangs under the anchor, centred on it.
    EXPECT_NEAR(popup->frame().maxY(), anchorOnScreen.minY() + appkit::PopoverFrameView::kShadow, 0.001);
    EXPECT_NEAR(popup->frame().midX(), anchorOnScreen.midX(), 0.001);
    Bitmap shot = window->snapshot();
    // The content's red square, inside the bubble: shadow, arrow, then 10 points in.
    int x = 100 + 40 - 100 + static_cast<int>(appkit::PopoverFrameView::kShadow) + 15;
    // Vertically the content starts under the anchor's bottom (70) and the arrow, and 15 more is
    // inside the square's 10 to 30 band.
    int y = 70 + static_cast<int>(appkit::PopoverFrameView::kArrowLength) + 15;
    EXPECT_EQ(shot.pixelAt(x, y), argb(255, 0, 0));
}

TEST_F(PopoverPopupTest, PressesInsideTheBubbleKeepItOpenAndPressesOutsideCloseIt) {
    popover->showRelativeToRect(anchor->bounds(), anchor, appkit::RectEdge::MaxY);
    // A press on a view inside the bubble keeps a transient popover open; one in the window's
    // content away from it closes it.
    appkit::user_input::click(*inner, {5, 5});
    EXPECT_TRUE(popover->isShown());
    appkit::user_input::click(*root, {500, 300});
    EXPECT_FALSE(popover->isShown());
    EXPECT_FALSE(popover->popup());
    EXPECT_TRUE(window->popups().empty());
    EXPECT_FALSE(content->window()) << "closed, its views leave the window";
}

TEST_F(PopoverPopupTest, APopoverNearTheScreensBottomTurnsAbove) {
    // Shown under the full root, the bubble would go below the screen, so it turns above with its
    // arrow on its bottom side.
    window->setFrameTopLeftPoint({100, 200});  // the window's content reaches the screen's bottom
    popover->showRelativeToRect(root->bounds(), root, appkit::RectEdge::MaxY);
    ASSERT_TRUE(popover->popup());
    EXPECT_GE(popover->popup()->frame().minY(), 0);
    auto frameView = std::dynamic_pointer_cast<appkit::PopoverFrameView>(popover->popup()->contentView());
    ASSERT_TRUE(frameView);
    EXPECT_EQ(frameView->arrowSide(), appkit::PopoverFrameView::ArrowSide::Bottom);
}

TEST_F(PopoverPopupTest, TheBubbleFollowsItsAnchorWhenTheWindowOrTheAnchorMoves) {
    popover->showRelativeToRect(anchor->bounds(), anchor, appkit::RectEdge::MaxY);
    auto popup = popover->popup();
    ASSERT_TRUE(popup);
    Rect before = popup->frame();
    Rect frame = window->frame();
    // The window moves by +50, −30, and the same popup moves by exactly that at once, with no
    // display pass needed.
    window->setFrame(makeRect(frame.minX() + 50, frame.minY() - 30, frame.size.width, frame.size.height));
    EXPECT_EQ(popover->popup(), popup) << "the same bubble, moved";
    EXPECT_EQ(popup->frame(), makeRect(before.minX() + 50, before.minY() - 30, before.size.width, before.size.height));
    // The anchor moves within the window: the bubble follows on the next display pass.
    anchor->setFrameOrigin({200, 50});
    window->displayIfNeeded();
    EXPECT_EQ(popup->frame().minX(), before.minX() + 50 + 100);
    Bitmap shot = window->snapshot();
    EXPECT_EQ(shot.pixelAt(200 + 40 - 100 + static_cast<int>(appkit::PopoverFrameView::kShadow) + 15,
                           70 + static_cast<int>(appkit::PopoverFrameView::kArrowLength) + 15),
              argb(255, 0, 0))
        << "drawn where it is now";
}

TEST_F(PopoverPopupTest, EscapeAndTurningToAnotherApplicationCloseATransientPopover) {
    auto escape = [&] {
        appkit::Event e;
        e.type = appkit::EventType::KeyDown;
        e.keyCode = appkit::kKeyCodeEscape;
        e.characters = u"\x1b";
        e.window = window;
        // The returned value reports whether the event was handled; only the transient case
        // requires that.
        return appkit::Application::shared().sendEvent(e);
    };
    struct Case {
        const char* name;
        appkit::PopoverBehavior behavior;
        std::function<void()> act;
        bool closes;
    };
    // Transient popovers close on Escape or when the application deactivates; ApplicationDefined
    // popovers stay open on both.
    const Case cases[] = {
        {"Escape", appkit::PopoverBehavior::Transient, [&] { EXPECT_TRUE(escape()); }, true},
        {"another application", appkit::PopoverBehavior::Transient, [] { appkit::Application::shared().deactivate(); },
         true},
        {"Escape, application-defined", appkit::PopoverBehavior::ApplicationDefined, [&] { escape(); }, false},
        {"another application, application-defined", appkit::PopoverBehavior::ApplicationDefined,
         [] { appkit::Application::shared().deactivate(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        popover->setBehavior(c.behavior);
        popover->showRelativeToRect(anchor->bounds(), anchor, appkit::RectEdge::MaxY);
        ASSERT_TRUE(popover->isShown());
        c.act();
        EXPECT_EQ(popover->isShown(), !c.closes);
        // Each case closes and drains the queue itself, so the next case shows a fresh popover.
        popover->performClose();
        while (dispatch::MainQueue::shared().runPending() > 0) {
        }
    }
}

}  // namespace
}  // namespace vlm::testing
