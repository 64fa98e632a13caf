/*
 * Checks the platform popover: shown against an anchor view, closed through an animation whose end
 * sends the did-close notification on a later turn of the main queue, and dismissed by clicks
 * outside only when transient. A class-wide list, Popover::popovers(), holds a popover from its
 * showing until its close animation ends, and popoverWithNumber looks popovers up there. Each test
 * closes what it showed and settles, so the list is empty again when it ends.
 */
#include <gtest/gtest.h>

#include "platform/appkit/popover.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"
#include "support/host_fixture.h"

namespace vlm::testing {
namespace {

using appkit::Popover;

// Keeps the object of every did-close notification, in order, and checks the notification's name.
class RecordingDelegate : public appkit::PopoverDelegate {
public:
    void popoverDidClose(const foundation::Notification& n) override {
        closed.push_back(n.object.get());
        EXPECT_EQ(n.name, appkit::kPopoverDidCloseNotification);
    }
    std::vector<const foundation::Object*> closed;
};

class PopoverTest : public HostFixture {
protected:
    // Makes a popover with a 300-by-200 content and the fixture's delegate, then shows it against
    // the fixture's bare anchor view on its MaxY edge.
    std::shared_ptr<Popover> shownPopover(appkit::PopoverBehavior behavior) {
        auto p = Popover::create();
        p->setBehavior(behavior);
        p->setContentViewController(std::make_shared<appkit::ViewController>(std::make_shared<appkit::View>()));
        p->setContentSize({300, 200});
        p->setDelegate(delegate);
        p->showRelativeToRect(foundation::makeRect(1, 2, 3, 4), anchor, appkit::RectEdge::MaxY);
        return p;
    }
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<appkit::View> anchor = std::make_shared<appkit::View>();
};

TEST_F(PopoverTest, DidCloseComesOnALaterTurnAfterTheCloseAnimation) {
    auto p = shownPopover(appkit::PopoverBehavior::Transient);
    EXPECT_TRUE(p->isShown());
    EXPECT_EQ(p->contentViewController()->view()->frame().size, (foundation::Size{300, 200}));
    EXPECT_EQ(Popover::popovers(), std::vector<std::shared_ptr<Popover>>{p});

    p->performClose();
    EXPECT_FALSE(p->isShown());
    EXPECT_TRUE(p->isClosing());
    // One pass of the queue is not enough: the close animation is still running, so the popover
    // stays listed.
    dispatch::MainQueue::shared().runPending();
    EXPECT_TRUE(delegate->closed.empty()) << "still animating";
    EXPECT_EQ(Popover::popovers().size(), 1u);
    // settle lets the animation end; only then does the delegate hear of the close and the list
    // become empty.
    settle();
    EXPECT_EQ(delegate->closed, std::vector<const foundation::Object*>{p.get()});
    EXPECT_FALSE(p->isClosing());
    EXPECT_TRUE(Popover::popovers().empty());

    // Closing a closed popover does nothing more.
    p->performClose();
    settle();
    EXPECT_EQ(delegate->closed.size(), 1u);
}

TEST_F(PopoverTest, AClickOutsideClosesOnlyATransientPopover) {
    auto transient = shownPopover(appkit::PopoverBehavior::Transient);
    auto kept = shownPopover(appkit::PopoverBehavior::ApplicationDefined);
    // True only when the call starts closing a transient popover; an application-defined one, or
    // one already closing, gives false.
    EXPECT_TRUE(transient->dismissByClickOutside());
    EXPECT_FALSE(kept->dismissByClickOutside());
    EXPECT_FALSE(transient->dismissByClickOutside()) << "already closing";
    settle();
    EXPECT_EQ(delegate->closed, std::vector<const foundation::Object*>{transient.get()});
    EXPECT_EQ(Popover::popovers(), std::vector<std::shared_ptr<Popover>>{kept});
    EXPECT_EQ(Popover::popoverWithNumber(kept->popoverNumber()), kept);
    // A closed popover can no longer be found by its number.
    EXPECT_FALSE(Popover::popoverWithNumber(transient->popoverNumber()));
    // Closing the kept popover empties the class-wide list for later tests.
    kept->performClose();
    settle();
}

TEST_F(PopoverTest, APressInAWindowClosesTransientPopovers) {
    auto window = appkit::Window::create(foundation::makeRect(0, 0, 400, 300), appkit::kWindowStyleTitled);
    window->setContentView(std::make_shared<appkit::View>());
    window->makeKeyAndOrderFront();
    auto transient = shownPopover(appkit::PopoverBehavior::Transient);
    auto kept = shownPopover(appkit::PopoverBehavior::ApplicationDefined);
    // A press in a window closes the transient popover but leaves the application-defined one
    // shown.
    appkit::user_input::click(*window->contentView(), {10, 10});
    settle();
    EXPECT_EQ(delegate->closed, std::vector<const foundation::Object*>{transient.get()});
    EXPECT_TRUE(kept->isShown());
    kept->performClose();
    settle();
}

TEST_F(PopoverTest, APopoverWithoutAnAnchorIsNotShown) {
    auto p = Popover::create();
    // Without an anchor view, nothing is shown or listed.
    p->showRelativeToRect(foundation::makeRect(0, 0, 1, 1), nullptr, appkit::RectEdge::MaxY);
    EXPECT_FALSE(p->isShown());
    EXPECT_TRUE(Popover::popovers().empty());
}

}  // namespace
}  // namespace vlm::testing
