/*
 * Tests the window manager's popover methods as the JavaScript side would call them. Before each
 * test, the fixture opens a key 800×600 main window with a root view, mounts an anchor view in it,
 * starts listening and clears the records. Each test then calls a module method, picks the shown
 * popovers out of Popover::popovers(), and checks three things: where the popover points, the root
 * view it hosts, and the events and log lines the module produced. User dismissal of the dialog
 * popover is expected to send applicationActionDialogCancelled, while closes on request and
 * replacements send nothing.
 */
#include <gtest/gtest.h>

#include "window_manager_fixture.h"

namespace vlm::testing {
namespace {

using appkit::Popover;
using foundation::Dictionary;
using foundation::Rect;
using foundation::Size;
using foundation::Value;

class PopoversTest : public WindowManagerTest {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        rootTag_ = openMainWindow();
        anchor_ = mountAnchor(rootTag_);
        // Listening makes module events reach the recording JavaScript side, which is where
        // events() reads them.
        listen();
        // Clearing after setup keeps whatever the window, root view and anchor recorded out of
        // runs() and logLines(), so the counts asserted later cover only the test's own calls.
        clearRecords();
    }
    // Popover::popovers() can still hold a popover whose close has not finished (see the
    // replacement-while-closing test), so only those reporting isShown() are returned.
    static std::vector<std::shared_ptr<Popover>> shown() {
        std::vector<std::shared_ptr<Popover>> out;
        for (auto& p : Popover::popovers())
            if (p->isShown()) out.push_back(p);
        return out;
    }
    // Log lines name popovers by address and print a null one as 0x0, so expected lines are built
    // from the same formatting.
    static std::string address(const std::shared_ptr<Popover>& p) { return foundation::formatAddress(p.get()); }
    // A null result means the content is not a root view, and callers assert on it before using
    // it.
    static std::shared_ptr<react::RootView> rootOf(const Popover& p) {
        return std::dynamic_pointer_cast<react::RootView>(p.contentViewController()->view());
    }

    std::int64_t rootTag_ = 0;
    std::int64_t anchor_ = 0;
};

// The cases show how the parameters are read. Width and height are accepted as numbers or numeric
// strings. A zero height falls back to the default, so width 250 gives 250×320. Unknown keys such
// as x are ignored. A string popoverId becomes the root view's accessibility identifier and label,
// and a numeric one gives "desktop-popover".
TEST_F(PopoversTest, EachPopoverHostsItsComponentAtItsSize) {
    struct Case {
        const char* method;
        Dictionary params;
        const char* component;
        const char* props;
        Size size;
        const char* accessibility;
    };
    const Case cases[] = {
        {"openApplicationActionDialogPopover", {}, "ApplicationActionDialogWindow", R"({"presentation":"popover"})",
         {460, 420}, ""},
        {"toggleActionsPopover", {{"width", "250"}, {"height", 0}}, "ActionsPopoverView", "{}", {250, 320}, ""},
        {"openMessageLimitPopover", {{"popoverId", "limit-1"}, {"x", 1}}, "MessageLimitPopoverView", "{}", {380, 260},
         "limit-1"},
        {"openMessageLimitPopover", {{"popoverId", 4}, {"width", 200}, {"height", "150"}}, "MessageLimitPopoverView",
         "{}", {200, 150}, "desktop-popover"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(foundation::toJson(c.params));
        // Cleared per case, so runs() holds exactly the one root component this case started.
        clearRecords();
        Dictionary params = c.params;
        // Added to a copy because the case table is const.
        params.set("anchorTag", anchor_);
        call(c.method, {Value(params)});
        auto popovers = shown();
        ASSERT_EQ(popovers.size(), 1u);
        auto& p = *popovers[0];
        EXPECT_EQ(p.behavior(), appkit::PopoverBehavior::Transient);
        EXPECT_EQ(p.contentSize(), c.size);
        EXPECT_EQ(p.positioningView(), bridge()->uiManager().viewForTag(anchor_));
        // The anchor is mounted at (10, 20, 100, 40), and the expected rect has origin 0,0, so the
        // rect is in the anchor's own coordinates.
        EXPECT_EQ(p.positioningRect(), foundation::makeRect(0, 0, 100, 40));
        EXPECT_EQ(p.preferredEdge(), appkit::RectEdge::MaxY);
        auto root = rootOf(p);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->frame().size, c.size);
        EXPECT_EQ(root->accessibilityIdentifier(), c.accessibility);
        EXPECT_EQ(root->accessibilityLabel(), c.accessibility);
        ASSERT_EQ(runs().size(), 1u);
        EXPECT_EQ(runs()[0].module, c.component);
        EXPECT_EQ(foundation::toJson(runs()[0].body), c.props);
        // Settling after the close lets it finish, so the next case's shown() finds only its own
        // popover.
        p.performClose();
        settle();
    }
}

// With no usable tag, every popover points into the key window's content view. The dialog and
// message-limit popovers use a 1×1 rect at (400, 300), the centre of the 800×600 content. Both the
// actions popover and any tag naming no view use the whole content. A string tag such as "12"
// counts as absent.
TEST_F(PopoversTest, WithoutATagThePopoverPointsIntoTheKeyWindow) {
    struct Case {
        const char* method;
        Value anchorTag;
        Rect rect;
    };
    const Case cases[] = {
        {"openApplicationActionDialogPopover", Value(), foundation::makeRect(400, 300, 1, 1)},
        {"openMessageLimitPopover", Value("12"), foundation::makeRect(400, 300, 1, 1)},
        {"toggleActionsPopover", Value(), foundation::makeRect(0, 0, 800, 600)},
        // A tag that names no view: the whole content, for every popover.
        {"openApplicationActionDialogPopover", Value(9999), foundation::makeRect(0, 0, 800, 600)},
        {"openMessageLimitPopover", Value(9999), foundation::makeRect(0, 0, 800, 600)},
        // A number that is no tag falls back in the same way: not the anchor its whole part names.
        {"openApplicationActionDialogPopover", Value(anchor_ + 0.5), foundation::makeRect(0, 0, 800, 600)},
        {"toggleActionsPopover", Value(true), foundation::makeRect(0, 0, 800, 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + foundation::toJson(c.anchorTag));
        Dictionary params;
        // A null case value leaves the key out entirely rather than sending null.
        if (!c.anchorTag.isNull()) params.set("anchorTag", c.anchorTag);
        call(c.method, {Value(params)});
        auto popovers = shown();
        ASSERT_EQ(popovers.size(), 1u);
        EXPECT_EQ(popovers[0]->positioningView(), mainWindow_->contentView());
        EXPECT_EQ(popovers[0]->positioningRect(), c.rect);
        popovers[0]->performClose();
        settle();
    }
}

// With the main window closed there is neither an anchor nor a key window. Only the dialog method
// logs its attempt; the other two log nothing and no root component is run. The message-limit call
// also gets a null argument instead of a dictionary.
TEST_F(PopoversTest, NoAnchorAndNoKeyWindowShowsNothing) {
    mainWindow_->close();
    call("openApplicationActionDialogPopover", {dict({{"anchorTag", 9999}})});
    call("toggleActionsPopover", {dict({})});
    call("openMessageLimitPopover", {Value()});
    EXPECT_TRUE(Popover::popovers().empty());
    EXPECT_TRUE(runs().empty());
    EXPECT_EQ(logLines(), std::vector<std::string>{"openApplicationActionDialogPopover existing=0x0 shown=0"});
}

TEST_F(PopoversTest, UserDismissingTheDialogPopoverSendsOneCancel) {
    call("openApplicationActionDialogPopover", {dict({{"anchorTag", anchor_}})});
    auto p = shown().at(0);
    // The did-close log line shows appAction still set to this popover, closing unset and
    // suppress=0, and that combination is what sends the cancel.
    EXPECT_TRUE(p->dismissByClickOutside());
    settle();
    EXPECT_EQ(events(), (std::vector<Event>{{"applicationActionDialogCancelled", "{}"}}));
    EXPECT_TRUE(Popover::popovers().empty());
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "openApplicationActionDialogPopover existing=0x0 shown=0",
                              "popoverDidClose popover=" + address(p) + " appAction=" + address(p) +
                                  " closing=0x0 suppress=0",
                          }));
}

// Closing on request marks the popover as closing with suppress=1 before it closes, so its
// did-close sends no event. The second close finds nothing (existing=0x0) and produces no further
// did-close line.
TEST_F(PopoversTest, ClosingTheDialogPopoverOnRequestSendsNothing) {
    call("openApplicationActionDialogPopover", {dict({{"anchorTag", anchor_}})});
    auto p = shown().at(0);
    call("closeApplicationActionDialogPopover");
    call("closeApplicationActionDialogPopover");
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(Popover::popovers().empty());
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "openApplicationActionDialogPopover existing=0x0 shown=0",
                              "closeApplicationActionDialogPopover existing=" + address(p),
                              "popoverDidClose popover=" + address(p) + " appAction=0x0 closing=" + address(p) +
                                  " suppress=1",
                              "closeApplicationActionDialogPopover existing=0x0",
                          }));
}

// The second open logs the first as existing. The first's did-close then sees appAction already
// pointing at the second and suppress=1, so no cancel is sent. The width override keeps the
// default height of 420.
TEST_F(PopoversTest, ReplacingTheDialogPopoverClosesTheOldOneSilently) {
    call("openApplicationActionDialogPopover", {dict({{"anchorTag", anchor_}})});
    auto first = shown().at(0);
    call("openApplicationActionDialogPopover", {dict({{"anchorTag", anchor_}, {"width", 300}})});
    auto second = shown().at(0);
    ASSERT_NE(first, second);
    EXPECT_EQ(second->contentSize(), (Size{300, 420}));
    EXPECT_TRUE(events().empty());

    second->dismissByClickOutside();
    settle();
    EXPECT_EQ(events(), (std::vector<Event>{{"applicationActionDialogCancelled", "{}"}}));
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "openApplicationActionDialogPopover existing=0x0 shown=0",
                              "openApplicationActionDialogPopover existing=" + address(first) + " shown=1",
                              "popoverDidClose popover=" + address(first) + " appAction=" + address(second) +
                                  " closing=" + address(first) + " suppress=1",
                              "popoverDidClose popover=" + address(second) + " appAction=" + address(second) +
                                  " closing=0x0 suppress=0",
                          }));
}

// This calls the bridge directly instead of call() because call() settles, which would let the old
// close finish. The main queue is pumped only until a different popover is shown, so the first is
// still closing when the second is dismissed. Exactly one cancel shows that the first's late
// did-close sends nothing.
TEST_F(PopoversTest, DismissingANewDialogWhileTheOldOneStillClosesSendsOneCancel) {
    call("openApplicationActionDialogPopover", {dict({{"anchorTag", anchor_}})});
    auto first = shown().at(0);
    // The replacement and the user's dismissal happen before the old close animation ends.
    bridge()->callMethod(kModule, "openApplicationActionDialogPopover", {dict({{"anchorTag", anchor_}})}, [] {},
                         nullptr);
    while (shown().empty() || shown()[0] == first) dispatch::MainQueue::shared().runPending();
    auto second = shown().at(0);
    EXPECT_TRUE(first->isClosing());
    second->dismissByClickOutside();
    settle();
    EXPECT_EQ(events(), (std::vector<Event>{{"applicationActionDialogCancelled", "{}"}}));
    EXPECT_TRUE(Popover::popovers().empty());
}

TEST_F(PopoversTest, ActionsPopoverToggles) {
    call("toggleActionsPopover", {dict({{"anchorTag", anchor_}})});
    ASSERT_EQ(shown().size(), 1u);
    call("toggleActionsPopover", {dict({{"anchorTag", anchor_}})});
    // A toggle while one is shown closes it rather than opening a second.
    EXPECT_TRUE(Popover::popovers().empty());
    call("toggleActionsPopover", {dict({{"anchorTag", anchor_}})});
    ASSERT_EQ(shown().size(), 1u);
    // Closed by the user: the next toggle opens again.
    shown()[0]->dismissByClickOutside();
    settle();
    call("toggleActionsPopover", {dict({{"anchorTag", anchor_}})});
    EXPECT_EQ(shown().size(), 1u);
    call("closeActionsPopover");
    // The repeated close finds nothing open and adds no log line, keeping the count at three.
    call("closeActionsPopover");
    EXPECT_TRUE(Popover::popovers().empty());
    EXPECT_TRUE(events().empty());
    // Only the delegate's did-close lines: toggled, dismissed, closed on request.
    EXPECT_EQ(logLines().size(), 3u);
}

// A second open replaces the first, which is no longer shown, instead of adding another popover.
// Its size comes from the new width and height.
TEST_F(PopoversTest, MessageLimitPopoverIsReplacedByASecondOpen) {
    call("openMessageLimitPopover", {dict({{"anchorTag", anchor_}})});
    auto first = shown().at(0);
    call("openMessageLimitPopover", {dict({{"anchorTag", anchor_}, {"width", 200}, {"height", 100}})});
    ASSERT_EQ(shown().size(), 1u);
    auto second = shown()[0];
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->isShown());
    EXPECT_EQ(second->contentSize(), (Size{200, 100}));
    call("closeMessageLimitPopover");
    EXPECT_TRUE(Popover::popovers().empty());
    EXPECT_TRUE(events().empty());
}

}  // namespace
}  // namespace vlm::testing
