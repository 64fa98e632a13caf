// Main windows: New Window, the cascade, closing, Dock clicks and the Dock menu.
#include <gtest/gtest.h>

#include "platform/appkit/screen.h"
#include "platform/react/root_view.h"
#include "shell_fixture.h"

namespace vlm::testing {
namespace {

using appkit::Application;
using appkit::Window;
using foundation::Value;

// The helpers drive New Window the way a user would, through the Dock menu, and let the queued
// work finish before they return.
class MainWindowsTest : public ShellFixture {
protected:
    // "New Window" from the Dock menu, as the user chooses it, then the deferred work.
    void chooseNewWindow() {
        auto menu = Application::shared().dockMenu();
        ASSERT_TRUE(menu);
        ASSERT_TRUE(appkit::user_input::chooseMenuItem(menu->itemWithTitle("New Window")));
        // The new window is built only on a later turn of the main queue, so without settle() it
        // would not exist yet.
        settle();
    }
    // Checks that exactly one window was added and returns the newest one, which is last because
    // tracked windows are appended in order of creation.
    std::shared_ptr<Window> openMainWindow(shell::AppDelegate& d) {
        auto before = d.mainWindows->size();
        chooseNewWindow();
        EXPECT_EQ(d.mainWindows->size(), before + 1);
        return d.mainWindows->back();
    }
};

TEST_F(MainWindowsTest, DockMenuHoldsNewWindowTargetingTheDelegate) {
    auto d = launch();
    auto menu = Application::shared().dockMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), "");
    ASSERT_EQ(menu->numberOfItems(), 1u);
    auto item = menu->itemAtIndex(0);
    EXPECT_EQ(item->title(), "New Window");
    EXPECT_EQ(item->action(), "openNewMainWindow");
    EXPECT_EQ(item->keyEquivalent(), "");
    EXPECT_EQ(item->target(), d);
    // Each request builds a new Dock menu, so two requests never return the same object.
    EXPECT_NE(Application::shared().dockMenu(), menu) << "a new menu on every request";
}

TEST_F(MainWindowsTest, NewWindowIsDeferredBuiltAsAMainWindowAndMadeCurrent) {
    auto d = launch();
    auto first = d->window;
    auto menu = Application::shared().dockMenu();
    ASSERT_TRUE(appkit::user_input::chooseMenuItem(menu->itemAtIndex(0)));
    // Choosing the item only queues the work: until settle() runs, the list still holds only the
    // launch window.
    EXPECT_EQ(d->mainWindows->size(), 1u) << "nothing before the next turn of the main queue";
    settle();

    ASSERT_EQ(d->mainWindows->size(), 2u);
    auto w = d->mainWindows->back();
    // The new window becomes the delegate's current window as well as the key window.
    EXPECT_EQ(d->window, w);
    EXPECT_TRUE(w->isKeyWindow());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->title(), "VelmoraControlDesktopRN");
    EXPECT_EQ(w->styleMask(), 15u);
    EXPECT_EQ(w->contentRect().size, (foundation::Size{1280, 720}));
    EXPECT_FALSE(w->isReleasedWhenClosed());
    EXPECT_TRUE(w->autorecalculatesKeyViewLoop());
    EXPECT_EQ(w->frameAutosaveName(), "");
    ASSERT_TRUE(w->contentViewController());
    auto root = std::dynamic_pointer_cast<react::RootView>(w->contentViewController()->view());
    ASSERT_TRUE(root);
    // The root view fills the 1280 by 720 content area from its origin.
    EXPECT_EQ(root->frame(), foundation::makeRect(0, 0, 1280, 720));
    EXPECT_EQ(root->autoresizingMask(), 18u);
    EXPECT_EQ(root->moduleName(), "VelmoraControlDesktopRN");
    // The first window did not move into the cascade.
    EXPECT_EQ(d->mainWindows->front(), first);
}

// Edges that touch the visible frame count as on the screen, since the comparisons are inclusive.
bool whollyOnVisibleScreen(const Window& w) {
    auto f = w.frame(), v = appkit::Screen::visibleFrame();
    return f.minX() >= v.minX() && f.maxX() <= v.maxX() && f.minY() >= v.minY() && f.maxY() <= v.maxY();
}

TEST_F(MainWindowsTest, NewWindowsCascadeWhollyOnTheScreenAndStartAgainAtItsTopLeft) {
    auto d = launch();
    auto firstFrame = d->window->frame();
    const auto visible = appkit::Screen::visibleFrame();
    // The first stays where it was made, at the bottom left, where the next step would push
    // the second off the screen: the second starts the cascade again at the top left.
    auto a = openMainWindow(*d);
    // The first opened window sits with its origin at (0, 0).
    EXPECT_EQ(a->frame().origin, (foundation::Point{0, 0}));
    auto b = openMainWindow(*d);
    EXPECT_EQ(b->topLeft(), (foundation::Point{visible.minX(), visible.maxY()}));
    std::vector<std::shared_ptr<Window>> opened{a, b};
    // Twenty more make twenty-two opened windows, so the loop below checks twenty-one steps from
    // one window to the next.
    for (int i = 0; i < 20; ++i) opened.push_back(openMainWindow(*d));
    int restarts = 0;
    for (std::size_t i = 1; i < opened.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& prev = opened[i - 1];
        const auto& w = opened[i];
        EXPECT_TRUE(whollyOnVisibleScreen(*w));
        EXPECT_EQ(w->frame().size, a->frame().size);
        // A window placed at the visible top-left is a restart; any other window must be exactly
        // one step of +20 x and −20 y from its predecessor's top-left.
        if (w->topLeft() == foundation::Point{visible.minX(), visible.maxY()}) {
            ++restarts;
            // Only when one more step would have left the screen.
            EXPECT_LT(prev->topLeft().y - 20 - prev->frame().size.height, visible.minY());
        } else {
            EXPECT_EQ(w->topLeft(), (foundation::Point{prev->topLeft().x + 20, prev->topLeft().y - 20}));
        }
    }
    // Exactly two restarts: window b, and one later window once a cascade had run down the screen.
    EXPECT_EQ(restarts, 2) << "the second window, and once a cascade had run down the screen";
    // The delegate keeps the next cascade point one step from the current window's top-left, ready
    // for the next window.
    EXPECT_EQ(d->mainWindowCascadePoint, (foundation::Point{d->window->topLeft().x + 20, d->window->topLeft().y - 20}));
    EXPECT_EQ(d->mainWindows->front()->frame(), firstFrame);
    // The current window is also frontmost in the application's window list.
    EXPECT_EQ(Application::shared().windows().front(), d->window);
}

TEST_F(MainWindowsTest, ACascadeStepOffTheScreenOrAWindowLeftOffItComesBackOnIt) {
    // A 600 by 400 window starting at (1500, −100) does not fit on the visible screen.
    auto w = Window::create(foundation::makeRect(1500, -100, 600, 400), appkit::kWindowStyleTitled);
    const auto visible = appkit::Screen::visibleFrame();
    // Left where it is: only moved onto the screen.
    EXPECT_EQ(w->cascadeTopLeftFromPoint({0, 0}), (foundation::Point{1320 + 20, 428 - 20}));
    EXPECT_TRUE(whollyOnVisibleScreen(*w));
    // Off the right edge: back to the top left.
    w->cascadeTopLeftFromPoint({1400, 900});
    EXPECT_EQ(w->topLeft(), (foundation::Point{visible.minX(), visible.maxY()}));
    // Larger than the screen: title bar at the top, left edge at the left.
    auto huge = Window::create(foundation::makeRect(300, 300, 2400, 1200), appkit::kWindowStyleTitled);
    huge->cascadeTopLeftFromPoint({0, 0});
    EXPECT_EQ(huge->topLeft(), (foundation::Point{visible.minX(), visible.maxY()}));
}

TEST_F(MainWindowsTest, NewWindowsReceiveTheLaunchHarnessEntriesAndCurrentPreferences) {
    env.set("VLM_ENABLE_SCROLL_TEST_HARNESS", "true");
    env.set("VLM_SCROLL_HARNESS_RUN_ID", "run-7");
    auto d = launch();
    ASSERT_TRUE(appkit::user_input::chooseMenuItem(menuItemAt({"View", "Font Size", "16"})));
    ASSERT_TRUE(appkit::user_input::chooseMenuItem(menuItemAt({"View", "Tab Strip Style", "Rounded Pills"})));
    env.set("VLM_SCROLL_HARNESS_RUN_ID", "run-8");  // harness entries come from the launch
    openMainWindow(*d);

    auto run = runs();
    ASSERT_EQ(run.size(), 2u);
    // Choosing menu items after launch does not change the first window's properties; it keeps 15.
    EXPECT_EQ(run[0].body["initialMarkdownBaseFontSize"], Value(15)) << "the first window keeps its properties";
    EXPECT_EQ(run[1].module, "ProgressiveScrollHarness");
    // The font size and tab strip style are read again when each window is made, so the new window
    // gets 16 and roundedPills.
    EXPECT_EQ(run[1].body["initialMarkdownBaseFontSize"], Value(16));
    EXPECT_EQ(run[1].body["initialTabStripStyle"], Value("roundedPills"));
    EXPECT_EQ(run[1].body["enableScrollTestHarness"], Value(true));
    // The run ID comes from the launch value, not the changed variable, so harness entries stay
    // fixed for the whole process.
    EXPECT_EQ(run[1].body["scrollHarnessRunId"], Value("run-7"));
    // Seventeen entries, the same set as at launch: no fixture entry and nothing dropped.
    EXPECT_EQ(run[1].body.asDict().size(), 17u);
    EXPECT_EQ(d->window->title(), "ProgressiveScrollHarness");
}

// Closing a window that is not current removes it from the list and keeps the current window.
// Closing the current one hands over to the last window left in the list, and closing the last one
// leaves the current window null.
TEST_F(MainWindowsTest, ClosingWindowsMovesTheCurrentWindowToTheLastTrackedOne) {
    auto d = launch();
    auto first = d->window;
    auto second = openMainWindow(*d);
    auto third = openMainWindow(*d);
    ASSERT_EQ(d->window, third);

    // Not current: the current window stays.
    second->performClose();
    EXPECT_EQ(*d->mainWindows, (std::vector{first, third}));
    EXPECT_EQ(d->window, third);

    // Current: the most recently tracked remaining window takes over.
    third->performClose();
    EXPECT_EQ(*d->mainWindows, std::vector{first});
    EXPECT_EQ(d->window, first);

    first->performClose();
    EXPECT_TRUE(d->mainWindows->empty());
    EXPECT_EQ(d->window, nullptr);
    EXPECT_TRUE(Application::shared().windows().empty());
    // A closed window is no longer observed: closing it again changes nothing.
    first->close();
    EXPECT_TRUE(d->mainWindows->empty());
}

TEST_F(MainWindowsTest, CurrentWindowChangesWhenAnOlderWindowBecomesTheLastOne) {
    auto d = launch();
    auto first = d->window;
    auto second = openMainWindow(*d);
    auto third = openMainWindow(*d);
    // Setting the current window directly and then closing it shows that the replacement is always
    // the last window in the list, here third, not the window opened before the closed one.
    d->window = second;
    second->close();
    EXPECT_EQ(d->window, third);
}

TEST_F(MainWindowsTest, TrackingIgnoresNullAndRepeatedWindowsAndSenderlessNotifications) {
    auto d = launch();
    // A null window and a window already in the list are both ignored, as is presenting null, so
    // the count stays at one.
    d->trackMainWindowIfNeeded(nullptr);
    d->trackMainWindowIfNeeded(d->window);
    d->presentMainWindow(nullptr);
    EXPECT_EQ(d->mainWindows->size(), 1u);
    // A will-close notification with no sender object names no window, so nothing is removed and
    // the current window stays.
    d->mainWindowWillClose(foundation::Notification{appkit::kWindowWillCloseNotification, nullptr, std::nullopt});
    EXPECT_EQ(d->mainWindows->size(), 1u);
    EXPECT_TRUE(d->window);
}

TEST_F(MainWindowsTest, DockClickWithoutAnyVisibleWindowOpensOneMainWindow) {
    auto d = launch();
    d->window->performClose();
    ASSERT_TRUE(Application::shared().windows().empty());

    // The click counts as handled even though the window is only opened on a later turn.
    EXPECT_TRUE(Application::shared().handleDockIconClick());
    EXPECT_TRUE(d->mainWindows->empty()) << "opened on a later turn";
    settle();
    ASSERT_EQ(d->mainWindows->size(), 1u);
    EXPECT_EQ(d->window, d->mainWindows->front());
    EXPECT_TRUE(d->window->isKeyWindow());
    // Two runs: the launch window's and the new window's.
    EXPECT_EQ(runs().size(), 2u);
}

// Any visible window, even one the delegate does not track, stops a Dock click from opening a main
// window.
TEST_F(MainWindowsTest, DockClickWithAnotherVisibleWindowOpensNothing) {
    auto d = launch();
    d->window->performClose();
    auto auxiliary = Window::create(foundation::makeRect(0, 0, 420, 320), appkit::kWindowStyleTitled);
    auxiliary->makeKeyAndOrderFront();

    EXPECT_TRUE(Application::shared().handleDockIconClick());
    settle();
    EXPECT_TRUE(d->mainWindows->empty());
    // The closed main window is not brought back; only the auxiliary window remains.
    EXPECT_EQ(Application::shared().windows(), std::vector{auxiliary});
}

// Every visible main window is brought forward in list order, so the last tracked window ends up
// key and frontmost even though first was key before the click.
TEST_F(MainWindowsTest, DockClickBringsEveryVisibleMainWindowForwardLeavingTheLastTrackedKey) {
    auto d = launch();
    auto first = d->window;
    auto second = openMainWindow(*d);
    first->makeKeyAndOrderFront();
    ASSERT_TRUE(first->isKeyWindow());

    Application::shared().handleDockIconClick();
    settle();
    EXPECT_EQ(d->mainWindows->size(), 2u);
    EXPECT_TRUE(second->isKeyWindow());
    EXPECT_EQ(Application::shared().windows(), (std::vector{second, first}));
}

TEST_F(MainWindowsTest, DockClickUnhidesTheApplicationAndShowsItsWindows) {
    auto d = launch();
    Application::shared().hide();
    ASSERT_FALSE(d->window->isVisible());

    Application::shared().handleDockIconClick();
    settle();
    EXPECT_FALSE(Application::shared().isHidden());
    EXPECT_TRUE(Application::shared().isActive());
    // Unhiding shows the existing window, so the click finds a visible window and opens no new
    // one.
    EXPECT_EQ(d->mainWindows->size(), 1u) << "the unhidden window is found, no new one";
    EXPECT_TRUE(d->window->isKeyWindow());
}

// The new window would be key but invisible while the application is hidden, so opening it unhides
// the application and brings the other windows back too.
TEST_F(MainWindowsTest, NewWindowWhileHiddenUnhidesSoTheKeyWindowIsVisible) {
    auto d = launch();
    Application::shared().hide();
    auto w = openMainWindow(*d);
    EXPECT_FALSE(Application::shared().isHidden());
    EXPECT_TRUE(w->isKeyWindow());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(d->mainWindows->front()->isVisible()) << "the other windows come back with it";
}

// A factory that makes nothing, as the framework's may.
class EmptyRootViewFactory : public react::RootViewFactory {
public:
    EmptyRootViewFactory() : RootViewFactory({}) {}
    // Returns no view for any module, so callers must fall back to another source of root views.
    std::shared_ptr<appkit::View> viewWithModuleName(const std::string&, const Value&) override { return nullptr; }
};

// The test runs once with no factory and once with a factory that returns nothing; both must fall
// back to a root view made from the bridge.
TEST_F(MainWindowsTest, WithoutAUsableFactoryTheRootViewComesFromTheBridge) {
    auto d = launch();
    for (std::shared_ptr<react::RootViewFactory> factory : {std::shared_ptr<react::RootViewFactory>(),
                                                             std::shared_ptr<react::RootViewFactory>(
                                                                 std::make_shared<EmptyRootViewFactory>())}) {
        d->setRootViewFactory(factory);
        // Clearing the recorded runs first lets runs() count only this window's run.
        js->clear();
        auto w = d->createMainWindow();
        auto root = std::dynamic_pointer_cast<react::RootView>(w->contentViewController()->view());
        ASSERT_TRUE(root);
        EXPECT_EQ(root->moduleName(), "VelmoraControlDesktopRN");
        settle();
        ASSERT_EQ(runs().size(), 1u);
        // The run is sent to the fallback view's own root tag.
        EXPECT_EQ(runs()[0].tag, root->rootTag());
        // createMainWindow only builds the window; presenting and tracking are separate steps, so
        // the list still holds only the launch window.
        EXPECT_FALSE(w->isVisible()) << "created, not presented";
        EXPECT_EQ(d->mainWindows->size(), 1u) << "created, not tracked";
    }
}

TEST_F(MainWindowsTest, EmptyModuleNameFallsBackToTheMainComponent) {
    auto d = launch();
    // An empty module name falls back to the main component for both the title and the root view.
    d->moduleName.clear();
    d->initialProps = Value("not a dictionary");
    auto w = d->createMainWindow();
    EXPECT_EQ(w->title(), "VelmoraControlDesktopRN");
    auto root = std::dynamic_pointer_cast<react::RootView>(w->contentViewController()->view());
    ASSERT_TRUE(root);
    // Initial properties that are not a dictionary are replaced by the seven preference entries
    // alone; no harness entries are added.
    EXPECT_EQ(root->initialProperties().asDict().size(), 7u) << "only the preference entries";
}

}  // namespace
}  // namespace vlm::testing
