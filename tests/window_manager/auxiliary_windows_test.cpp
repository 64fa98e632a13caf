/*
 * Checks the auxiliary windows the bridge opens: dedicated ones with fixed sizes and titles, keyed
 * React windows opened once per key, the session settings window built on them, and windows opened
 * by menu notifications. Each test calls bridge methods and reads the fixture's records: the open
 * windows, the root views started (runs), the events sent and the log lines. SetUp calls listen
 * before any test body runs, and clearRecords inside the loops drops what earlier cases left
 * behind. The last test swaps the application delegate to check where root views come from, and
 * clears it at the end.
 */
#include <gtest/gtest.h>

#include "platform/foundation/notification_center.h"
#include "vocabulary/desktop_vocabulary.h"
#include "window_manager_fixture.h"

namespace vlm::testing {
namespace {

using foundation::Dictionary;
using foundation::Size;
using foundation::Value;

class AuxiliaryWindowsTest : public WindowManagerTest {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        listen();
    }
    static Size contentSize(const appkit::Window& w) { return w.contentRect().size; }
    // Null when the content view is not a bridge root view, as when a factory made it.
    static std::shared_ptr<react::RootView> rootOf(const appkit::Window& w) {
        return std::dynamic_pointer_cast<react::RootView>(w.contentView());
    }
};

TEST_F(AuxiliaryWindowsTest, DedicatedWindowsCarryTheirComponentSizeAndTitle) {
    struct Case {
        const char* method;
        Dictionary params;
        const char* title;
        Size size;
        const char* component;
        const char* props;
        const char* identifier;
    };
    // The connection editor ignores the title and passes all params as props. The agent picker
    // uses a string title and otherwise falls back to "New Session". The dialog takes the title
    // but sends only {"presentation":"window"} as props. Only the connection editor has an
    // identifier, and in each case the label matches the identifier.
    const Case cases[] = {
        {"openConnectionEditor", {{"id", "c1"}, {"title", "ignored"}}, "Connection", {420, 320},
         "ConnectionEditorWindow", R"({"id":"c1","title":"ignored"})", "connectionEditorWindow"},
        {"openAgentPicker", {{"title", "Pick"}, {"x", 1}}, "Pick", {460, 380}, "AgentPickerWindow",
         R"({"title":"Pick","x":1})", ""},
        {"openAgentPicker", {{"title", 5}}, "New Session", {460, 380}, "AgentPickerWindow", R"({"title":5})", ""},
        {"openApplicationActionDialogWindow", {{"title", "Rename"}, {"x", 1}}, "Rename", {540, 520},
         "ApplicationActionDialogWindow", R"({"presentation":"window"})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Records from the last case are cleared, so each case sees exactly one window and one
        // run.
        clearRecords();
        call(c.method, {Value(c.params)});
        auto all = windows();
        ASSERT_EQ(all.size(), 1u);
        auto& w = *all[0];
        EXPECT_EQ(w.title(), c.title);
        EXPECT_EQ(contentSize(w), c.size);
        EXPECT_EQ(w.styleMask(), unsigned(appkit::kWindowStyleTitled | appkit::kWindowStyleClosable |
                                          appkit::kWindowStyleResizable));
        EXPECT_FALSE(w.isReleasedWhenClosed());
        EXPECT_TRUE(w.isKeyWindow());
        EXPECT_EQ(w.accessibilityIdentifier(), c.identifier);
        EXPECT_EQ(w.accessibilityLabel(), c.identifier);
        auto root = rootOf(w);
        ASSERT_TRUE(root);
        // The root view resizes with the window and starts at the content size.
        EXPECT_EQ(root->autoresizingMask(), unsigned(appkit::kViewWidthSizable | appkit::kViewHeightSizable));
        EXPECT_EQ(root->frame().size, c.size);
        auto started = runs();
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].module, c.component);
        EXPECT_EQ(foundation::toJson(started[0].body), c.props);
        // Dropped without an event; the next case starts from nothing.
        w.close();
        settle();
    }
}

// The second picker open makes no window and starts no run: two windows and two runs, one each for
// the picker and the keyed window, and the first picker is key again although the keyed window
// opened after it.
TEST_F(AuxiliaryWindowsTest, SecondOpenBringsTheWindowForward) {
    call("openAgentPicker", {dict({{"title", "First"}})});
    call("openReactWindow", {dict({{"windowKey", "k"}, {"moduleName", "KWindow"}})});
    call("openAgentPicker", {dict({{"title", "Second"}})});
    ASSERT_EQ(windows().size(), 2u);
    EXPECT_EQ(windows()[0]->title(), "First");
    EXPECT_TRUE(windows()[0]->isKeyWindow());
    EXPECT_EQ(runs().size(), 2u);
}

// How each dedicated window can end, and the events each ending sends.
TEST_F(AuxiliaryWindowsTest, EachEndingSendsExactlyItsOwnEvent) {
    struct Case {
        const char* open;
        const char* title;
        const char* end;  // a method, or "user" for the close button
        Value payload;
        std::vector<Event> expected;
    };
    // A payload that is not a dictionary still gives an empty body. Closing the dialog by its
    // method sends nothing, while its close button sends a cancellation.
    const Case cases[] = {
        {"openConnectionEditor", "Connection", "submitConnectionEditor", dict({{"name", "prod"}}),
         {{"connectionEditorSaved", R"({"name":"prod"})"}}},
        {"openConnectionEditor", "Connection", "cancelConnectionEditor", {}, {{"connectionEditorCancelled", "{}"}}},
        {"openConnectionEditor", "Connection", "user", {}, {{"connectionEditorCancelled", "{}"}}},
        {"openAgentPicker", "New Session", "submitAgentPicker", {}, {{"agentPickerSelected", "{}"}}},
        {"openAgentPicker", "New Session", "submitAgentPicker", Value("not a dictionary"),
         {{"agentPickerSelected", "{}"}}},
        {"openAgentPicker", "New Session", "cancelAgentPicker", {}, {{"agentPickerCancelled", "{}"}}},
        {"openAgentPicker", "New Session", "user", {}, {{"agentPickerCancelled", "{}"}}},
        {"openApplicationActionDialogWindow", "Action", "closeApplicationActionDialogWindow", {}, {}},
        {"openApplicationActionDialogWindow", "Action", "user", {}, {{"applicationActionDialogCancelled", "{}"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.open) + " / " + c.end);
        call(c.open, {dict({})});
        auto w = windowTitled(c.title);
        ASSERT_TRUE(w);
        // Cleared after opening, so only the ending's events are compared.
        clearRecords();
        if (std::string(c.end) == "user")
            w->performClose();
        else if (c.payload.isNull())
            call(c.end);
        else
            call(c.end, {c.payload});
        settle();
        EXPECT_EQ(events(), c.expected);
        EXPECT_TRUE(windows().empty());
        EXPECT_TRUE(w->isClosed());
        // The window is forgotten: a new open makes a new one.
        call(c.open, {dict({})});
        // The closed window is not reused.
        EXPECT_NE(windowTitled(c.title), w);
        windowTitled(c.title)->performClose();
        settle();
    }
}

// The submit and cancel events are sent even when no window is open.
TEST_F(AuxiliaryWindowsTest, SubmitWithoutAWindowStillSendsItsEvent) {
    call("submitConnectionEditor", {dict({{"a", 1}})});
    call("cancelAgentPicker");
    EXPECT_EQ(events(), (std::vector<Event>{{"connectionEditorSaved", R"({"a":1})"}, {"agentPickerCancelled", "{}"}}));
}

TEST_F(AuxiliaryWindowsTest, DialogWindowLogsItsOpeningsAndCloses) {
    // Each call logs the window it found, 0x0 when none. The second open and the close both find
    // the first window, so the second open made no new one.
    call("closeApplicationActionDialogWindow");
    call("openApplicationActionDialogWindow", {dict({})});
    auto w = windowTitled("Action");
    call("openApplicationActionDialogWindow", {dict({})});
    call("closeApplicationActionDialogWindow");
    auto address = foundation::formatAddress(w.get());
    EXPECT_EQ(logLines(), (std::vector<std::string>{"closeApplicationActionDialogWindow existing=0x0",
                                                    "openApplicationActionDialogWindow existing=0x0",
                                                    "openApplicationActionDialogWindow existing=" + address,
                                                    "closeApplicationActionDialogWindow existing=" + address}));
}

TEST_F(AuxiliaryWindowsTest, KeyedWindowTakesItsParametersAndDefaults) {
    struct Case {
        Dictionary params;
        const char* title;
        Size size;
        const char* props;
    };
    // Defaults are 560 by 640, the module name as title and {} as props. A numeric string such as
    // "700" counts, and "200px" reads as 200. Text that is not a number, a negative, zero or null
    // falls back to the default, and a title that is not a string or initialProps that are not a
    // dictionary are ignored.
    const Case cases[] = {
        {{{"windowKey", "notes"}, {"moduleName", "NotesWindow"}}, "NotesWindow", {560, 640}, "{}"},
        {{{"windowKey", "notes"}, {"moduleName", "NotesWindow"}, {"width", "700"}}, "NotesWindow", {700, 640}, "{}"},
        {{{"windowKey", "notes"}, {"moduleName", "NotesWindow"}, {"width", 300.5}, {"height", "200px"},
          {"title", "Notes"}, {"initialProps", dict({{"a", 1}})}},
         "Notes", {300.5, 200}, R"({"a":1})"},
        {{{"windowKey", "notes"}, {"moduleName", "NotesWindow"}, {"width", "wide"}, {"height", -5},
          {"title", 7}, {"initialProps", "x"}},
         "NotesWindow", {560, 640}, "{}"},
        {{{"windowKey", "notes"}, {"moduleName", "NotesWindow"}, {"width", 0}, {"height", Value()}},
         "NotesWindow", {560, 640}, "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(foundation::toJson(c.params));
        clearRecords();
        call("openReactWindow", {Value(c.params)});
        ASSERT_EQ(windows().size(), 1u);
        auto w = windows()[0];
        EXPECT_EQ(w->title(), c.title);
        EXPECT_EQ(contentSize(*w), c.size);
        // The identifier is built from the key, here "notesWindow" for "notes"; the label is the
        // key itself.
        EXPECT_EQ(w->accessibilityIdentifier(), "notesWindow");
        EXPECT_EQ(w->accessibilityLabel(), "notes");
        ASSERT_EQ(runs().size(), 1u);
        EXPECT_EQ(runs()[0].module, "NotesWindow");
        EXPECT_EQ(foundation::toJson(runs()[0].body), c.props);
        // Closing by key sends reactWindowCancelled with the key and removes the window.
        call("closeReactWindow", {dict({{"windowKey", "notes"}})});
        EXPECT_EQ(events(), (std::vector<Event>{{"reactWindowCancelled", R"({"windowKey":"notes"})"}}));
        EXPECT_TRUE(windows().empty());
    }
}

TEST_F(AuxiliaryWindowsTest, KeyedWindowWithoutAUsableKeyOrModuleIsNotOpened) {
    // Rejected: no key, no module, an empty key, a key or module that is not a string, params that
    // are not a dictionary, and null. None of them opens a window, starts a root view or sends an
    // event.
    const Value cases[] = {
        dict({{"moduleName", "NotesWindow"}}),
        dict({{"windowKey", "notes"}}),
        dict({{"windowKey", ""}, {"moduleName", "NotesWindow"}}),
        dict({{"windowKey", 3}, {"moduleName", "NotesWindow"}}),
        dict({{"windowKey", "notes"}, {"moduleName", Value(Dictionary{})}}),
        Value("notes"),
        Value(),
    };
    for (const auto& params : cases) call("openReactWindow", {params});
    // Called with no arguments at all, too.
    call("openReactWindow");
    EXPECT_TRUE(windows().empty());
    EXPECT_TRUE(runs().empty());
    EXPECT_TRUE(events().empty());
}

TEST_F(AuxiliaryWindowsTest, KeyedWindowOpensOncePerKeyAndReportsEveryClose) {
    call("openReactWindow", {dict({{"windowKey", "a"}, {"moduleName", "AWindow"}, {"title", "First"}})});
    // The same key with another title brings back the first window unchanged.
    call("openReactWindow", {dict({{"windowKey", "a"}, {"moduleName", "AWindow"}, {"title", "Second"}})});
    call("openReactWindow", {dict({{"windowKey", "b"}, {"moduleName", "BWindow"}})});
    ASSERT_EQ(windows().size(), 2u);
    EXPECT_TRUE(windowTitled("First"));
    EXPECT_FALSE(windowTitled("Second"));

    windowTitled("First")->performClose();
    settle();
    // The user close and the three later closes together send one cancellation, for key a; a key
    // that is not a string and null params add nothing.
    call("closeReactWindow", {dict({{"windowKey", "a"}})});
    call("closeReactWindow", {dict({{"windowKey", 1}})});
    call("closeReactWindow", {Value()});
    EXPECT_EQ(events(), (std::vector<Event>{{"reactWindowCancelled", R"({"windowKey":"a"})"}}));
    // Reopening key a makes a new window, titled Third.
    call("openReactWindow", {dict({{"windowKey", "a"}, {"moduleName", "AWindow"}, {"title", "Third"}})});
    EXPECT_TRUE(windowTitled("Third"));
    // The root view went away with the forgotten window.
    EXPECT_EQ(js->ofKind("stop").size(), 1u);
}

TEST_F(AuxiliaryWindowsTest, SessionSettingsWindowIsTheKeyedSessionSettings) {
    // Session settings ignores the key, module and width given here and the title of the second
    // open; it uses the key sessionSettings, 560 by 640 and its own module.
    call("openSessionSettingsWindow", {dict({{"windowKey", "other"}, {"moduleName", "X"}, {"width", 900}})});
    call("openSessionSettingsWindow", {dict({{"title", "Again"}})});
    ASSERT_EQ(windows().size(), 1u);
    auto w = windows()[0];
    EXPECT_EQ(w->title(), "Session settings");
    EXPECT_EQ(contentSize(*w), (Size{560, 640}));
    EXPECT_EQ(w->accessibilityIdentifier(), "sessionSettingsWindow");
    EXPECT_EQ(runs()[0].module, "SessionSettingsWindow");
    // Closing it sends the same cancellation a keyed window sends, with the key sessionSettings.
    call("closeSessionSettingsWindow");
    EXPECT_EQ(events(), (std::vector<Event>{{"reactWindowCancelled", R"({"windowKey":"sessionSettings"})"}}));
    EXPECT_TRUE(windows().empty());
}

TEST_F(AuxiliaryWindowsTest, MenuCommandsOpenTheSettingsAndNotificationTestingWindows) {
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Menu commands reach the app as notifications; the second kOpenGlobalSettings adds no window.
    center.post(vocabulary::kOpenGlobalSettings);
    center.post(vocabulary::kOpenNotificationTesting);
    center.post(vocabulary::kOpenGlobalSettings);
    settle();
    ASSERT_EQ(windows().size(), 2u);
    auto settings = windowTitled("Settings");
    auto testing = windowTitled("Notification Testing");
    ASSERT_TRUE(settings && testing);
    EXPECT_EQ(contentSize(*settings), (Size{560, 680}));
    EXPECT_EQ(settings->accessibilityIdentifier(), "globalSettingsWindow");
    EXPECT_EQ(contentSize(*testing), (Size{560, 640}));
    EXPECT_EQ(testing->accessibilityLabel(), "notificationTesting");
    EXPECT_EQ(rootOf(*settings)->moduleName(), "GlobalSettingsWindow");
    EXPECT_EQ(rootOf(*testing)->moduleName(), "NotificationTestingWindow");
}

// Delegates that do and do not lend a root-view factory.
class MarkedRootView : public appkit::View {};

class StubFactory : public react::RootViewFactory {
public:
    // makesViews picks between returning a MarkedRootView and null; every module asked for is
    // recorded either way.
    explicit StubFactory(bool makesViews) : RootViewFactory({}), makesViews_(makesViews) {}
    std::shared_ptr<appkit::View> viewWithModuleName(const std::string& module, const Value&) override {
        asked.push_back(module);
        return makesViews_ ? std::make_shared<MarkedRootView>() : nullptr;
    }
    std::vector<std::string> asked;

private:
    bool makesViews_;
};

class DelegateWithFactory : public appkit::ApplicationDelegate {
public:
    explicit DelegateWithFactory(foundation::ObjectPtr factory) : factory_(std::move(factory)) {}
    // Offers the factory under rootViewFactory; any other key goes to the base delegate.
    foundation::ObjectPtr valueForKey(const std::string& key) const override {
        if (key == "rootViewFactory") return factory_;
        return ApplicationDelegate::valueForKey(key);
    }

private:
    foundation::ObjectPtr factory_;
};

// An object without viewWithModuleName, to check a wrong type under the key.
class NotAFactory : public foundation::Object {};

TEST_F(AuxiliaryWindowsTest, RootViewComesFromTheDelegatesFactoryOrTheBridge) {
    auto making = std::make_shared<StubFactory>(true);
    auto empty = std::make_shared<StubFactory>(false);
    struct Case {
        const char* name;
        std::shared_ptr<appkit::ApplicationDelegate> delegate;
        bool fromFactory;
    };
    // Only a factory that returns a view replaces the bridge, and then no run starts. A null view,
    // a null factory, an object that is not a factory, a delegate without the key and no delegate
    // all fall back to a bridge root view with one run for KWindow.
    const Case cases[] = {
        {"factory makes the view", std::make_shared<DelegateWithFactory>(making), true},
        {"factory makes nothing", std::make_shared<DelegateWithFactory>(empty), false},
        {"factory missing", std::make_shared<DelegateWithFactory>(nullptr), false},
        {"object without the operation", std::make_shared<DelegateWithFactory>(std::make_shared<NotAFactory>()), false},
        {"delegate without the key", std::make_shared<appkit::ApplicationDelegate>(), false},
        {"no delegate", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearRecords();
        appkit::Application::shared().setDelegate(c.delegate);
        call("openReactWindow", {dict({{"windowKey", "k"}, {"moduleName", "KWindow"}})});
        auto w = windowTitled("KWindow");
        ASSERT_TRUE(w);
        if (c.fromFactory) {
            EXPECT_TRUE(std::dynamic_pointer_cast<MarkedRootView>(w->contentView()));
            EXPECT_TRUE(runs().empty());
        } else {
            ASSERT_TRUE(rootOf(*w));
            ASSERT_EQ(runs().size(), 1u);
            EXPECT_EQ(runs()[0].module, "KWindow");
        }
        // Closed each round so the next open with key k makes a new window.
        call("closeReactWindow", {dict({{"windowKey", "k"}})});
    }
    // Each factory was asked once, in its own case.
    EXPECT_EQ(making->asked, std::vector<std::string>{"KWindow"});
    EXPECT_EQ(empty->asked, std::vector<std::string>{"KWindow"});
    // The application is shared, so its delegate is cleared for later tests.
    appkit::Application::shared().setDelegate(nullptr);
}

}  // namespace
}  // namespace vlm::testing
