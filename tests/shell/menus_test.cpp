// The shell's menu items: where they go, what they show, what choosing them does.
#include <gtest/gtest.h>

#include "platform/foundation/text_encoding.h"
#include "shell_fixture.h"

namespace vlm::testing {
namespace {

using appkit::ControlState;
using appkit::Menu;
using appkit::MenuItem;
using appkit::user_input::chooseMenuItem;
using foundation::Dictionary;
using foundation::Value;
using Titles = std::vector<std::string>;

// The recorder listens only to these eight names, so post counts in these tests ignore every other
// notification.
const std::vector<std::string> kShellNotifications = {
    "Velmora.TabStripStyleDidChange",       "Velmora.SessionsFollowActiveTabDidChange",
    "Velmora.SwitchConnectionWithActiveTabDidChange", "Velmora.MarkdownBaseFontSizeDidChange",
    "Velmora.MarkdownHeaderSizeDidChange",  "Velmora.ClearStoredSessionCaches",
    "Velmora.OpenGlobalSettings",           "Velmora.OpenNotificationTesting",
};

class MenusTest : public ShellFixture {
protected:
    std::shared_ptr<Menu> menuFrom(const char* text) {
        // EXPECT rather than ASSERT: a parse failure is reported, and the null menu is still
        // passed on to launch.
        auto menu = appkit::menuFromResourceText(text);
        EXPECT_TRUE(menu);
        return menu;
    }
    void choose(const std::vector<std::string>& path) {
        auto item = menuItemAt(path);
        // ASSERT stops the test at the first missing or unchosen item, and path.back() names that
        // item in the failure.
        ASSERT_TRUE(item) << path.back();
        ASSERT_TRUE(chooseMenuItem(item)) << path.back();
    }
};

TEST_F(MenusTest, RealMainMenuGetsEveryItemInPlaceWithTheLoadedCheckMarks) {
    defaults().setObject("Velmora.TabStripStyle", "codeTabs");
    defaults().setObject("Velmora.MarkdownBaseFontSize", 16);
    defaults().setObject("Velmora.MarkdownHeaderSize", "small");
    defaults().setObject("Velmora.SessionsFollowActiveTabEnabled", false);
    defaults().setObject("Velmora.SwitchConnectionWithActiveTabEnabled", true);
    auto d = launch();

    // In these title lists, "-" is a separator, a trailing ">" marks an item with a submenu and "
    // ✓" a checked item. The shell's items follow the resource's first separator and come before
    // Enter Full Screen, which stays after them.
    EXPECT_EQ(itemTitles(submenuAt({"View"})),
              (Titles{"-", "Tab Strip Style>", "Follow Active Tab in Sessions List",
                      "Switch Connection with Active Tab ✓", "Font Size>", "Markdown Headers>", "Enter Full Screen"}));
    EXPECT_EQ(itemTitles(submenuAt({"View", "Tab Strip Style"})),
              (Titles{"Toolbar Tabs", "Code Tabs ✓", "Underline Tabs", "Rounded Pills"}));
    // The stored 16 is checked; 15 keeps its "(Default)" label even when unchecked.
    EXPECT_EQ(itemTitles(submenuAt({"View", "Font Size"})), (Titles{"14", "15 (Default)", "16 ✓", "17"}));
    EXPECT_EQ(itemTitles(submenuAt({"View", "Markdown Headers"})), (Titles{"Normal", "Small ✓"}));
    EXPECT_EQ(itemTitles(submenuAt({"Help"})), (Titles{"Clear Stored Session Caches", "-", "Develop>"}));
    EXPECT_EQ(itemTitles(submenuAt({"Help", "Develop"})), (Titles{"Notification Testing"}));
    EXPECT_EQ(itemTitles(appkit::Application::shared().mainMenu()),
              (Titles{"Velmora>", "File>", "Edit>", "View>", "Window>", "Help>"}));

    // The kept properties are the items in the menu.
    EXPECT_EQ(d->codeTabsMenuItem, menuItemAt({"View", "Tab Strip Style", "Code Tabs"}));
    EXPECT_EQ(d->sessionsFollowActiveTabMenuItem, menuItemAt({"View", "Follow Active Tab in Sessions List"}));
    EXPECT_EQ(d->clearStoredSessionCachesMenuItem, menuItemAt({"Help", "Clear Stored Session Caches"}));
    ASSERT_TRUE(d->markdownBaseFontSizeMenuItems);
    EXPECT_EQ(d->markdownBaseFontSizeMenuItems->size(), 4u);
    // Each choice item carries its value as its represented object: the integer 15 for the second
    // font size and the text "small" for the second header size.
    EXPECT_EQ((*d->markdownBaseFontSizeMenuItems)[1]->representedObject(), Value(15));
    EXPECT_EQ((*d->markdownHeaderSizeMenuItems)[1]->representedObject(), Value("small"));

    // The settings item keeps the resource's key equivalent.
    auto settings = menuItemAt({"Velmora", "Settings…"});
    EXPECT_EQ(d->globalSettingsMenuItem, settings);
    EXPECT_EQ(settings->keyEquivalent(), ",");
    EXPECT_EQ(settings->action(), "openGlobalSettings");
    EXPECT_EQ(settings->target(), d);
    EXPECT_TRUE(settings->isEffectivelyEnabled());
}

TEST_F(MenusTest, CreatedItemsTargetTheDelegateWithoutShortcutsAndChoiceMenusEnableExplicitly) {
    auto d = launch();
    for (const char* choiceMenu : {"Tab Strip Style", "Font Size", "Markdown Headers"}) {
        auto submenu = submenuAt({"View", choiceMenu});
        ASSERT_TRUE(submenu);
        EXPECT_EQ(submenu->title(), choiceMenu);
        // Auto-enabling is off, so the items are enabled directly instead of through validation.
        EXPECT_FALSE(submenu->autoenablesItems());
        for (const auto& item : submenu->items()) {
            EXPECT_TRUE(item->isEnabled());
            EXPECT_TRUE(item->isEffectivelyEnabled());
        }
    }
    const std::vector<std::vector<std::string>> actionItems = {
        {"View", "Tab Strip Style", "Toolbar Tabs"},
        {"View", "Tab Strip Style", "Rounded Pills"},
        {"View", "Follow Active Tab in Sessions List"},
        {"View", "Switch Connection with Active Tab"},
        {"View", "Font Size", "14"},
        {"View", "Markdown Headers", "Normal"},
        {"Help", "Clear Stored Session Caches"},
        {"Help", "Develop", "Notification Testing"},
    };
    for (const auto& path : actionItems) {
        auto item = menuItemAt(path);
        ASSERT_TRUE(item) << path.back();
        EXPECT_EQ(item->target(), d) << path.back();
        EXPECT_EQ(item->keyEquivalent(), "") << path.back();
        // Every created item's action must be one the delegate answers, or choosing it would do
        // nothing.
        EXPECT_TRUE(d->respondsToSelector(item->action())) << item->action();
        EXPECT_TRUE(item->isEffectivelyEnabled()) << path.back();
    }
    // Items that only hold a submenu have no action and no key.
    for (const char* submenuItem : {"Tab Strip Style", "Font Size", "Markdown Headers"}) {
        auto item = menuItemAt({"View", submenuItem});
        EXPECT_EQ(item->action(), "");
        EXPECT_EQ(item->keyEquivalent(), "");
    }
    EXPECT_EQ(menuItemAt({"Help", "Develop"})->action(), "");
}

TEST_F(MenusTest, ViewMenuWithoutSeparatorGetsItsItemsAtTheEndInOrder) {
    launch(menuFrom(R"({"title": "Main", "items": [
        {"title": "App", "items": [{"title": "Preferences…", "keyEquivalent": ";"}]},
        {"title": "View", "items": [{"title": "Zoom"}, {"title": "Actual Size"}]},
        {"title": "Help", "items": [{"title": "Search"}, {"separator": true}]}]})"));
    // The new items are appended after the resource's own items. With nothing stored, follow
    // active tab starts checked and switch connection unchecked.
    EXPECT_EQ(itemTitles(submenuAt({"View"})),
              (Titles{"Zoom", "Actual Size", "Tab Strip Style>", "Follow Active Tab in Sessions List ✓",
                      "Switch Connection with Active Tab", "Font Size>", "Markdown Headers>"}));
    // A Help menu that already ends with a separator gets no second one.
    EXPECT_EQ(itemTitles(submenuAt({"Help"})), (Titles{"Search", "-", "Clear Stored Session Caches", "-", "Develop>"}));
    // "Preferences…" is taken over and retitled, keeping its key.
    auto settings = menuItemAt({"App", "Settings…"});
    // ASSERT before use, since a null item would crash the next line.
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->keyEquivalent(), ";");
    EXPECT_FALSE(menuItemAt({"App", "Preferences…"}));
}

TEST_F(MenusTest, ViewMenuItemsGoAfterItsFirstSeparator) {
    launch(menuFrom(R"({"title": "Main", "items": [
        {"title": "App", "items": []},
        {"title": "View", "items": [{"title": "A"}, {"separator": true}, {"title": "B"}, {"separator": true},
                                    {"title": "C"}]}]})"));
    // Only the first separator matters: the shell's items go right after it, ahead of B, the
    // second separator and C.
    EXPECT_EQ(itemTitles(submenuAt({"View"})),
              (Titles{"A", "-", "Tab Strip Style>", "Follow Active Tab in Sessions List ✓",
                      "Switch Connection with Active Tab", "Font Size>", "Markdown Headers>", "B", "-", "C"}));
}

// Each installation needs its anchor: the View entry has no submenu, the Window menu is empty,
// there is no Help menu, and "Settings" lacks the ellipsis. Every kept item stays null and the
// menus are left as loaded.
TEST_F(MenusTest, MissingAnchorsSkipTheirInstallationsSilently) {
    auto d = launch(menuFrom(R"({"title": "Main", "items": [
        {"title": "App", "items": [{"title": "About"}, {"title": "Settings"}]},
        {"title": "View"},
        {"title": "Window", "items": []}]})"));
    EXPECT_FALSE(d->toolbarTabsMenuItem);
    EXPECT_FALSE(d->sessionsFollowActiveTabMenuItem);
    EXPECT_FALSE(d->switchConnectionWithActiveTabMenuItem);
    EXPECT_FALSE(d->markdownBaseFontSizeMenuItems);
    EXPECT_FALSE(d->markdownHeaderSizeMenuItems);
    EXPECT_FALSE(d->globalSettingsMenuItem) << "\"Settings\" without the ellipsis is not an anchor";
    EXPECT_FALSE(d->clearStoredSessionCachesMenuItem);
    EXPECT_EQ(itemTitles(submenuAt({"App"})), (Titles{"About", "Settings"}));
    // "View" still has no ">", so no submenu was created for it.
    EXPECT_EQ(itemTitles(appkit::Application::shared().mainMenu()), (Titles{"App>", "View", "Window>"}));

    // The state routines and the toggles leave missing items alone.
    d->updateTabStripStyleMenuState("codeTabs");
    d->updateMarkdownDisplayMenuStateWithBaseFontSize(16, "small");
    NotificationRecorder recorder(kShellNotifications);
    // With no menu item the toggle still flips the stored value from its default true to false and
    // posts once.
    d->toggleSessionsFollowActiveTab(nullptr);
    EXPECT_EQ(defaults().objectForKey("Velmora.SessionsFollowActiveTabEnabled"), Value(false));
    EXPECT_EQ(recorder.entries().size(), 1u);
}

TEST_F(MenusTest, EmptyApplicationMenuAndMenuBarAreTolerated) {
    // An empty menu bar, and then an application menu with no submenu, both launch without a
    // settings item.
    auto d = launch(menuFrom(R"({"title": "Main", "items": []})"));
    EXPECT_FALSE(d->globalSettingsMenuItem);
    d = launch(menuFrom(R"({"title": "Main", "items": [{"title": "App"}]})"));
    EXPECT_FALSE(d->globalSettingsMenuItem);
}

TEST_F(MenusTest, FontSizeAndHeaderChoicesStoreCheckAndAnnounce) {
    auto d = launch();
    NotificationRecorder recorder(kShellNotifications);

    choose({"View", "Font Size", "16"});
    EXPECT_EQ(defaults().objectForKey("Velmora.MarkdownBaseFontSize"), Value(16));
    EXPECT_EQ(itemTitles(submenuAt({"View", "Font Size"})), (Titles{"14", "15 (Default)", "16 ✓", "17"}));
    // Choosing 15 moves the check mark back and posts 15, so the default is treated like any other
    // size.
    choose({"View", "Font Size", "15 (Default)"});
    choose({"View", "Markdown Headers", "Small"});
    EXPECT_EQ(defaults().objectForKey("Velmora.MarkdownHeaderSize"), Value("small"));
    EXPECT_EQ(itemTitles(submenuAt({"View", "Markdown Headers"})), (Titles{"Normal", "Small ✓"}));
    EXPECT_EQ(itemTitles(submenuAt({"View", "Font Size"})), (Titles{"14", "15 (Default) ✓", "16", "17"}));

    auto posts = recorder.entries();
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].name, "Velmora.MarkdownBaseFontSizeDidChange");
    EXPECT_EQ(posts[0].userInfo, Value(Dictionary{{"baseFontSize", 16}}));
    // The size is posted as an integer, not as text.
    EXPECT_TRUE((*posts[0].userInfo)["baseFontSize"].isInt());
    EXPECT_EQ(posts[1].userInfo, Value(Dictionary{{"baseFontSize", 15}}));
    EXPECT_EQ(posts[2].name, "Velmora.MarkdownHeaderSizeDidChange");
    EXPECT_EQ(posts[2].userInfo, Value(Dictionary{{"headerSize", "small"}}));
    // Every announcement is posted without a sender object.
    for (const auto& p : posts) EXPECT_FALSE(p.hasSender);
}

TEST_F(MenusTest, ChoiceActionsIgnoreSendersWithoutAUsableRepresentedObject) {
    auto d = launch();
    NotificationRecorder recorder(kShellNotifications);
    // Rejected values: none at all, 18 and 13 (not among the four sizes), "Normal" in capitals
    // (header values are lowercase, as "small" is), and a dictionary.
    const Value bad[] = {Value(), Value(18), Value(13), Value("Normal"), Value(Dictionary{})};
    for (const auto& represented : bad) {
        // Each bad value is given to both handlers, with the item's action changed between the
        // calls.
        auto item = MenuItem::create("x", "selectMarkdownBaseFontSize");
        item->setRepresentedObject(represented);
        d->selectMarkdownBaseFontSize(item);
        item->setAction("selectMarkdownHeaderSize");
        d->selectMarkdownHeaderSize(item);
    }
    // A header item whose value "large" is not one of the two choices is rejected too, as is a
    // null sender below.
    auto header = MenuItem::create("x");
    header->setRepresentedObject("large");
    d->selectMarkdownHeaderSize(header);
    d->selectMarkdownBaseFontSize(nullptr);
    d->selectMarkdownHeaderSize(nullptr);
    EXPECT_TRUE(recorder.entries().empty());
    // Nothing is stored: the defaults keep no value for either key.
    EXPECT_FALSE(defaults().objectForKey("Velmora.MarkdownBaseFontSize"));
    EXPECT_FALSE(defaults().objectForKey("Velmora.MarkdownHeaderSize"));
}

TEST_F(MenusTest, TabStripStylesStoreCheckAndAnnounceEvenWhenUnchanged) {
    auto d = launch();
    NotificationRecorder recorder(kShellNotifications);
    const std::pair<const char*, const char*> styles[] = {
        {"Code Tabs", "codeTabs"},
        {"Underline Tabs", "underlineTabs"},
        {"Rounded Pills", "roundedPills"},
        {"Toolbar Tabs", "toolbarTabs"},
        {"Toolbar Tabs", "toolbarTabs"},
    };
    for (const auto& [title, style] : styles) {
        choose({"View", "Tab Strip Style", title});
        EXPECT_EQ(defaults().objectForKey("Velmora.TabStripStyle"), Value(style));
        auto checked = itemTitles(submenuAt({"View", "Tab Strip Style"}));
        // Exactly one item is checked after each choice.
        EXPECT_EQ(std::count_if(checked.begin(), checked.end(), [](auto& t) { return t.ends_with(" ✓"); }), 1);
        EXPECT_EQ(d->loadTabStripStylePreference(), style);
    }
    auto posts = recorder.entries();
    ASSERT_EQ(posts.size(), 5u);
    for (std::size_t i = 0; i < posts.size(); ++i) {
        EXPECT_EQ(posts[i].name, "Velmora.TabStripStyleDidChange");
        EXPECT_EQ(posts[i].userInfo, Value(Dictionary{{"style", styles[i].second}}));
    }

    // A style outside the four is announced but neither stored nor checked.
    recorder.clear();
    // "tabs" is not one of the four styles: it is posted once, the stored toolbarTabs stays, and
    // no item is checked.
    d->applyTabStripStyle("tabs");
    EXPECT_EQ(defaults().objectForKey("Velmora.TabStripStyle"), Value("toolbarTabs"));
    EXPECT_EQ(itemTitles(submenuAt({"View", "Tab Strip Style"})),
              (Titles{"Toolbar Tabs", "Code Tabs", "Underline Tabs", "Rounded Pills"}));
    ASSERT_EQ(recorder.entries().size(), 1u);
}

TEST_F(MenusTest, TogglesFlipTheStoredValueAndAnnounceIt) {
    auto d = launch();
    NotificationRecorder recorder(kShellNotifications);
    // Follow active tab starts on, so the first choice turns it off and the second turns it back
    // on.
    choose({"View", "Follow Active Tab in Sessions List"});
    EXPECT_EQ(d->sessionsFollowActiveTabMenuItem->state(), ControlState::Off);
    choose({"View", "Follow Active Tab in Sessions List"});
    EXPECT_EQ(d->sessionsFollowActiveTabMenuItem->state(), ControlState::On);
    EXPECT_EQ(defaults().objectForKey("Velmora.SessionsFollowActiveTabEnabled"), Value(true));

    // The stored value decides, not the check mark.
    defaults().setObject("Velmora.SwitchConnectionWithActiveTabEnabled", true);
    // The check mark still shows off from launch, but the stored true is what gets flipped, giving
    // false.
    choose({"View", "Switch Connection with Active Tab"});
    EXPECT_EQ(defaults().objectForKey("Velmora.SwitchConnectionWithActiveTabEnabled"), Value(false));
    EXPECT_EQ(d->switchConnectionWithActiveTabMenuItem->state(), ControlState::Off);

    auto posts = recorder.entries();
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].name, "Velmora.SessionsFollowActiveTabDidChange");
    EXPECT_EQ(posts[0].userInfo, Value(Dictionary{{"enabled", false}}));
    // Each toggle posts the new value under "enabled".
    EXPECT_EQ(posts[1].userInfo, Value(Dictionary{{"enabled", true}}));
    EXPECT_EQ(posts[2].name, "Velmora.SwitchConnectionWithActiveTabDidChange");
    EXPECT_EQ(posts[2].userInfo, Value(Dictionary{{"enabled", false}}));
}

TEST_F(MenusTest, RequestItemsPostWithoutUserInfo) {
    launch();
    NotificationRecorder recorder(kShellNotifications);
    // The request items only ask for an action, so they post their names with no user info.
    choose({"Velmora", "Settings…"});
    choose({"Help", "Clear Stored Session Caches"});
    choose({"Help", "Develop", "Notification Testing"});
    auto posts = recorder.entries();
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].name, "Velmora.OpenGlobalSettings");
    EXPECT_EQ(posts[1].name, "Velmora.ClearStoredSessionCaches");
    EXPECT_EQ(posts[2].name, "Velmora.OpenNotificationTesting");
    for (const auto& p : posts) {
        EXPECT_FALSE(p.userInfo);
        EXPECT_FALSE(p.hasSender);
    }
}

// Takes key focus and records the characters of the keys that reach it.
class KeyRecorder : public appkit::View {
public:
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(const appkit::Event& e) override { keys.push_back(e.characters); }
    // Characters of each key that reaches this view, in the order they arrive.
    std::vector<std::u16string> keys;
};

TEST_F(MenusTest, KeyEquivalentsPerformTheirEnabledItemBeforeTheFirstResponderSeesTheKey) {
    // The menu has no title. "K" is the upper-case equivalent, one item names an action nothing
    // answers, and one equivalent sits in a nested submenu.
    auto d = launch(menuFrom(R"({"items": [
        {"title": "App", "items": [
            {"title": "Lower", "action": "openGlobalSettings", "keyEquivalent": "k"},
            {"title": "Upper", "action": "clearStoredSessionCaches", "keyEquivalent": "K"},
            {"title": "Nobody answers", "action": "noSuchAction", "keyEquivalent": "x"},
            {"title": "Sub", "items": [{"title": "Deep", "action": "openNotificationTesting", "keyEquivalent": ","}]}
        ]}]})"));
    auto recorder = std::make_shared<KeyRecorder>();
    d->window->contentView()->addSubview(recorder);
    ASSERT_TRUE(d->window->makeFirstResponder(recorder));
    using appkit::kCommandKeyMask, appkit::kControlKeyMask, appkit::kOptionKeyMask, appkit::kShiftKeyMask;
    struct Case {
        std::u16string characters;
        std::uint32_t modifiers;
        // A null name means no equivalent matches and the key must reach the first responder.
        const char* posted;  // nullptr: the first responder gets the key
    };
    // Command-Shift-k and Command-K both match the "K" item, and an equivalent in a submenu
    // matches too. Without Command, or with Option or Control added, nothing matches; x's item is
    // disabled, and j has no item.
    const Case cases[] = {
        {u"k", kCommandKeyMask, "Velmora.OpenGlobalSettings"},
        {u"k", kCommandKeyMask | kShiftKeyMask, "Velmora.ClearStoredSessionCaches"},
        {u"K", kCommandKeyMask, "Velmora.ClearStoredSessionCaches"},
        {u",", kCommandKeyMask, "Velmora.OpenNotificationTesting"},
        {u"k", 0, nullptr},
        {u"k", kShiftKeyMask, nullptr},
        {u"k", kCommandKeyMask | kOptionKeyMask, nullptr},
        {u"k", kCommandKeyMask | kControlKeyMask, nullptr},
        {u"x", kCommandKeyMask, nullptr},  // its item is disabled: nothing answers its action
        {u"j", kCommandKeyMask, nullptr},
    };
    NotificationRecorder posts(kShellNotifications);
    for (const auto& c : cases) {
        SCOPED_TRACE(foundation::utf16ToUtf8(c.characters) + " " + std::to_string(c.modifiers));
        posts.clear();
        recorder->keys.clear();
        appkit::user_input::pressKey(*d->window, appkit::kKeyCodeOther, c.characters, c.modifiers);
        auto entries = posts.entries();
        if (c.posted) {
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].name, c.posted);
            // A matched equivalent consumes the key, so the first responder never sees it.
            EXPECT_TRUE(recorder->keys.empty());
        } else {
            EXPECT_TRUE(entries.empty());
            EXPECT_EQ(recorder->keys, std::vector<std::u16string>{c.characters});
        }
    }

    // Where Control is the command modifier, Control-K is the equivalent and Command-K is not.
    auto& app = appkit::Application::shared();
    // The command modifier is a setting of the application: after switching it to Control,
    // Command-k is an ordinary key and Control-k performs the equivalent.
    app.setCommandModifierFlag(kControlKeyMask);
    posts.clear();
    appkit::user_input::pressKey(*d->window, appkit::kKeyCodeOther, u"k", kCommandKeyMask);
    EXPECT_TRUE(posts.entries().empty());
    appkit::user_input::pressKey(*d->window, appkit::kKeyCodeOther, u"k", kControlKeyMask);
    ASSERT_EQ(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].name, "Velmora.OpenGlobalSettings");
}

TEST_F(MenusTest, KeyEquivalentsOfTheMainMenuResourceCloseQuitAndOpenSettings) {
    auto d = launch();
    auto& app = appkit::Application::shared();
    bool terminated = false;
    // The handler records the quit instead of ending the test process.
    app.setTerminationHandler([&] { terminated = true; });
    NotificationRecorder posts(kShellNotifications);
    auto press = [](const char16_t* key) {
        return appkit::user_input::pressKeyInApplication(appkit::kKeyCodeOther, key, appkit::kCommandKeyMask);
    };

    // press returns whether a menu item took the key.
    EXPECT_TRUE(press(u","));
    ASSERT_EQ(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].name, "Velmora.OpenGlobalSettings");
    auto w = d->window;
    // Command-W closes the key window through the resource's Close item.
    EXPECT_TRUE(press(u"w"));
    EXPECT_TRUE(w->isClosed());
    // No key window: Undo has nothing to answer it, and nothing else takes the key; Quit does.
    EXPECT_FALSE(press(u"z"));
    EXPECT_FALSE(terminated);
    EXPECT_TRUE(press(u"q"));
    EXPECT_TRUE(terminated);
}

TEST_F(MenusTest, ActionsAreAnsweredByNameAndUnknownNamesAreNot) {
    auto d = launch();
    for (const char* action :
         {"selectToolbarTabs", "selectCodeTabs", "selectUnderlineTabs", "selectRoundedPills",
          "selectMarkdownBaseFontSize", "selectMarkdownHeaderSize", "toggleSessionsFollowActiveTab",
          "toggleSwitchConnectionWithActiveTab", "openGlobalSettings", "clearStoredSessionCaches",
          "openNotificationTesting", "openNewMainWindow", "progressiveScrollHarnessTop",
          "transcriptScrollHarnessFeedbackLoop"})
        EXPECT_TRUE(d->respondsToSelector(action)) << action;
    // An empty name, applyTabStripStyle (a method, not a menu action), a near miss of
    // selectToolbarTabs, and installDevelopMenu are all unanswered, and performing them reports
    // false.
    for (const char* action : {"", "applyTabStripStyle", "selectToolbarTab", "installDevelopMenu"}) {
        EXPECT_FALSE(d->respondsToSelector(action)) << action;
        EXPECT_FALSE(d->performSelector(action, nullptr)) << action;
    }
    NotificationRecorder recorder(kShellNotifications);
    // Sending an action by name to the delegate performs it and returns true; here it stores
    // underlineTabs and posts once.
    EXPECT_TRUE(appkit::Application::shared().sendAction("selectUnderlineTabs", d, nullptr));
    EXPECT_EQ(recorder.entries().size(), 1u);
}

}  // namespace
}  // namespace vlm::testing
