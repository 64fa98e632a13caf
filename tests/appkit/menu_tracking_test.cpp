#include "drawing_fixture.h"
#include "platform/appkit/menu_bar.h"
#include "platform/appkit/menu_tracker.h"
#include "platform/appkit/menu_view.h"
#include "platform/appkit/popup_window.h"
#include "platform/appkit/user_input.h"

namespace vlm::testing {
namespace {

using appkit::Menu;
using appkit::MenuItem;
using appkit::MenuTracker;

// Answers the actions of the test menus and counts them.
struct ActionTarget : foundation::Object {
    bool respondsToSelector(const std::string& s) const override { return s == "selectAll" || s == "bigger"; }
    bool performSelector(const std::string& s, const foundation::ObjectPtr&) override {
        performed.push_back(s);
        return true;
    }
    std::vector<std::string> performed;
};

class MenuTrackingTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        target = std::make_shared<ActionTarget>();
        auto main = Menu::create("Main");
        auto app = MenuItem::create("Velmora");
        app->setSubmenu(Menu::create("Velmora"));
        auto edit = MenuItem::create("Edit");
        auto editMenu = Menu::create("Edit");
        auto disabled = MenuItem::create("Undo", "undo", "z");  // nothing answers undo
        auto selectAll = MenuItem::create("Select All", "selectAll", "a");
        selectAll->setTarget(target);
        auto font = MenuItem::create("Font Size");
        auto fontMenu = Menu::create("Font Size");
        auto bigger = MenuItem::create("Bigger", "bigger");
        bigger->setTarget(target);
        fontMenu->addItem(bigger);
        font->setSubmenu(fontMenu);
        editMenu->addItem(disabled);
        editMenu->addItem(MenuItem::separatorItem());
        editMenu->addItem(selectAll);
        editMenu->addItem(font);
        edit->setSubmenu(editMenu);
        main->addItem(app);
        main->addItem(edit);
        appkit::Application::shared().setMainMenu(main);
        window = makeWindow(400, 300, true);
    }
    std::shared_ptr<appkit::MenuView> openView(std::size_t level) {
        auto views = MenuTracker::shared().openMenuViews();
        return level < views.size() ? views[level] : nullptr;
    }
    void key(std::uint16_t code) {
        appkit::Event e;
        e.type = appkit::EventType::KeyDown;
        e.keyCode = code;
        e.window = window;
        appkit::Application::shared().sendEvent(e);
    }
    void pressInBar(double x) {
        appkit::Event e;
        e.type = appkit::EventType::LeftMouseDown;
        e.locationInWindow = window->surfacePointToBase({x, 10});
        e.window = window;
        appkit::Application::shared().sendEvent(e);
    }

    std::shared_ptr<ActionTarget> target;
    std::shared_ptr<Window> window;
};

TEST_F(MenuTrackingTest, APressOnATitleOpensItsMenuUnderItAndASecondPressClosesIt) {
    auto slots = appkit::MenuBar::slots();
    ASSERT_EQ(slots.size(), 2u);
    pressInBar(slots[1].x + 5);
    ASSERT_TRUE(MenuTracker::shared().isOpen());
    EXPECT_EQ(MenuTracker::shared().menuBarIndex(*window), 1);
    ASSERT_EQ(window->popups().size(), 1u);
    auto popup = window->popups()[0];
    EXPECT_EQ(popup->kind(), appkit::PopupKind::Menu);
    // The menu hangs from the bar's bottom edge, under its title.
    Rect surface = window->surfaceFrame();
    EXPECT_NEAR(popup->frame().maxY(), surface.maxY() - appkit::MenuBar::kHeight + 6, 0.001);
    EXPECT_NEAR(popup->frame().minX(), surface.minX() + slots[1].x - 6, 0.001);
    // The snapshot shows the open menu over the content.
    Bitmap shot = window->snapshot();
    Rect row = makeRect(slots[1].x + 20, appkit::MenuBar::kHeight + 10, 60, 20);
    EXPECT_GT(inkIn(shot, row, argb(255, 255, 255)), 20) << "the first row's title";
    pressInBar(slots[1].x + 5);
    EXPECT_FALSE(MenuTracker::shared().isOpen());
    EXPECT_TRUE(window->popups().empty());
}

TEST_F(MenuTrackingTest, TheKeyboardWalksTheOpenMenuSkippingWhatCannotBeChosen) {
    ASSERT_TRUE(MenuTracker::shared().openMenuBarItem(window, 1));
    key(appkit::kKeyCodeDownArrow);  // Undo is disabled, the separator is no item: Select All
    EXPECT_EQ(openView(0)->highlightedIndex(), 2);
    key(appkit::kKeyCodeDownArrow);
    EXPECT_EQ(openView(0)->highlightedIndex(), 3);
    EXPECT_EQ(MenuTracker::shared().openMenuViews().size(), 1u) << "moving does not open the submenu";
    key(appkit::kKeyCodeRightArrow);
    ASSERT_EQ(MenuTracker::shared().openMenuViews().size(), 2u);
    EXPECT_EQ(openView(1)->highlightedIndex(), 0);
    key(appkit::kKeyCodeReturn);
    EXPECT_EQ(target->performed, (std::vector<std::string>{"bigger"}));
    EXPECT_FALSE(MenuTracker::shared().isOpen());

    ASSERT_TRUE(MenuTracker::shared().openMenuBarItem(window, 1));
    key(appkit::kKeyCodeEscape);
    EXPECT_FALSE(MenuTracker::shared().isOpen());
    EXPECT_EQ(target->performed.size(), 1u);
}

TEST_F(MenuTrackingTest, ThePointerChoosesThroughThePopupsOwnEvents) {
    ASSERT_TRUE(MenuTracker::shared().openPath(window, {"Edit", "Font Size"}));
    ASSERT_EQ(MenuTracker::shared().openMenuViews().size(), 2u);
    auto sub = openView(1);
    Rect row = sub->rectOfItem(0);
    appkit::user_input::click(*sub, {row.midX(), row.midY()});
    EXPECT_EQ(target->performed, (std::vector<std::string>{"bigger"}));
    EXPECT_FALSE(MenuTracker::shared().isOpen());

    // A release on a disabled row chooses nothing and leaves the menu open.
    ASSERT_TRUE(MenuTracker::shared().openMenuBarItem(window, 1));
    Rect undo = openView(0)->rectOfItem(0);
    appkit::user_input::click(*openView(0), {undo.midX(), undo.midY()});
    EXPECT_TRUE(MenuTracker::shared().isOpen());
    // A press in the window's content closes it.
    appkit::user_input::click(*root, {10, 10});
    EXPECT_FALSE(MenuTracker::shared().isOpen());
    EXPECT_EQ(target->performed.size(), 1u);
}

TEST(MenuViewLabels, KeyEquivalentsReadWithTheControlKey) {
    struct Case {
        const char* key;
        const char* label;
    } cases[] = {{"n", "Ctrl+N"}, {"Z", "Shift+Ctrl+Z"}, {",", "Ctrl+,"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(appkit::MenuView::keyEquivalentLabel(c.key), c.label) << c.key;
}

}  // namespace
}  // namespace vlm::testing
