/*
 * Tests for the menu bar, the menus it opens and the tracking that follows the keyboard and
 * pointer. The fixture installs a main menu with an application title and an Edit menu before it
 * makes a window with a bar. It drives everything through Application::sendEvent or user_input
 * clicks. It then reads the outcome from MenuTracker::shared(), the window's popups and the open
 * MenuViews, and from what ActionTarget recorded. rowPoint turns a row of an open menu into a
 * surface point, so drags can aim at rows whose popups only exist once the tracker has opened
 * them.
 */
#include "drawing_fixture.h"
#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/menu_bar.h"
#include "platform/appkit/menu_tracker.h"
#include "platform/appkit/menu_view.h"
#include "platform/appkit/pop_up_button.h"
#include "platform/appkit/popup_window.h"
#include "platform/appkit/user_input.h"

namespace vlm::testing {
namespace {

using appkit::Menu;
using appkit::MenuItem;
using appkit::MenuTracker;

// Answers the actions of the test menus and counts them.
struct ActionTarget : foundation::Object {
    // Only these two selectors are answered, so an item whose action is anything else, such as
    // Undo, counts as disabled and keyboard moves skip it.
    bool respondsToSelector(const std::string& s) const override { return s == "selectAll" || s == "bigger"; }
    // Appends in order and always reports success; tests compare the whole vector, so a second or
    // unexpected action shows up as a mismatch.
    bool performSelector(const std::string& s, const foundation::ObjectPtr&) override {
        performed.push_back(s);
        return true;
    }
    std::vector<std::string> performed;
};

class MenuTrackingTest : public DrawingTest {
protected:
    // The Edit menu's indices, used throughout, are 0 Undo, 1 separator, 2 Select All and 3 Font
    // Size; the bar has two titles, so slots[1] is Edit.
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
    // Level 0 is the menu hanging from the bar and level 1 its open submenu; past the last open
    // level this returns null, so callers check the count first where it may be short.
    std::shared_ptr<appkit::MenuView> openView(std::size_t level) {
        auto views = MenuTracker::shared().openMenuViews();
        return level < views.size() ? views[level] : nullptr;
    }
    // Only the key code is set, with no characters, so these tests exercise the tracker's handling
    // of arrow, Return and Escape codes.
    void key(std::uint16_t code) {
        appkit::Event e;
        e.type = appkit::EventType::KeyDown;
        e.keyCode = code;
        e.window = window;
        appkit::Application::shared().sendEvent(e);
    }
    // A y of 10 from the top lies inside the bar; the drag test uses y < kHeight to tell bar
    // presses from the rest.
    void pressInBar(double x) { pointer(appkit::EventType::LeftMouseDown, {x, 10}); }
    // A pointer event at a point of the window's surface (from its top left), as the screen
    // delivers it to the window: a held press's events keep going there.
    void pointer(appkit::EventType type, foundation::Point surfacePoint) {
        appkit::Event e;
        e.type = type;
        e.locationInWindow = window->surfacePointToBase(surfacePoint);
        e.window = window;
        appkit::Application::shared().sendEvent(e);
    }
    // The surface point at the middle of a row of an open menu.
    foundation::Point rowPoint(std::size_t level, long index) {
        // The level must be open, or view is null and the next line dereferences it.
        auto view = openView(level);
        auto popup = window->popupHolding(*view);
        Rect row = view->rectOfItem(index);
        Rect surface = window->surfaceFrame();
        // The popup frame is bottom-up while rows are measured from the popup's top. For example,
        // with surface maxY 300, popup maxY 260 and row midY 15, the point is 40 + 15 = 55 from
        // the surface top.
        return {popup->frame().minX() - surface.minX() + row.midX(), surface.maxY() - popup->frame().maxY() + row.midY()};
    }

    std::shared_ptr<ActionTarget> target;
    std::shared_ptr<Window> window;
};

TEST_F(MenuTrackingTest, APressOnATitleOpensItsMenuUnderItAndASecondPressClosesIt) {
    auto slots = appkit::MenuBar::slots(*window);
    ASSERT_EQ(slots.size(), 2u);
    pressInBar(slots[1].x + 5);
    ASSERT_TRUE(MenuTracker::shared().isOpen());
    EXPECT_EQ(MenuTracker::shared().menuBarIndex(*window), 1);
    ASSERT_EQ(window->popups().size(), 1u);
    auto popup = window->popups()[0];
    EXPECT_EQ(popup->kind(), appkit::PopupKind::Menu);
    // The menu hangs from the bar's bottom edge, under its title.
    Rect surface = window->surfaceFrame();
    // In bottom-up coordinates the popup's top edge sits 6 points above the bar's bottom edge, so
    // the menu overlaps the bar by 6.
    EXPECT_NEAR(popup->frame().maxY(), surface.maxY() - appkit::MenuBar::kHeight + 6, 0.001);
    EXPECT_NEAR(popup->frame().minX(), surface.minX() + slots[1].x - 6, 0.5) << "on a whole pixel";
    // The snapshot shows the open menu over the content.
    Bitmap shot = window->snapshot();
    // Surface coordinates from the top: the first row starts just under the bar, 20 points right
    // of where the Edit title begins.
    Rect row = makeRect(slots[1].x + 20, appkit::MenuBar::kHeight + 10, 60, 20);
    EXPECT_GT(inkIn(shot, row, argb(255, 255, 255)), 20) << "the first row's title";
    // A second press on the same title toggles the menu shut and removes its popup.
    pressInBar(slots[1].x + 5);
    EXPECT_FALSE(MenuTracker::shared().isOpen());
    EXPECT_TRUE(window->popups().empty());
}

TEST_F(MenuTrackingTest, TheKeyboardWalksTheOpenMenuSkippingWhatCannotBeChosen) {
    ASSERT_TRUE(MenuTracker::shared().openMenuBarItem(window, 1));
    // Nothing is highlighted when the menu opens, so the first Down lands on the first choosable
    // row, index 2.
    key(appkit::kKeyCodeDownArrow);  // Undo is disabled, the separator is no item: Select All
    EXPECT_EQ(openView(0)->highlightedIndex(), 2);
    key(appkit::kKeyCodeDownArrow);
    EXPECT_EQ(openView(0)->highlightedIndex(), 3);
    // The highlight stops on Font Size (index 3), but only Right opens its submenu, with its first
    // row highlighted.
    EXPECT_EQ(MenuTracker::shared().openMenuViews().size(), 1u) << "moving does not open the submenu";
    key(appkit::kKeyCodeRightArrow);
    ASSERT_EQ(MenuTracker::shared().openMenuViews().size(), 2u);
    EXPECT_EQ(openView(1)->highlightedIndex(), 0);
    // Return performs the highlighted item and ends all tracking, submenu and parent together.
    key(appkit::kKeyCodeReturn);
    EXPECT_EQ(target->performed, (std::vector<std::string>{"bigger"}));
    EXPECT_FALSE(MenuTracker::shared().isOpen());

    ASSERT_TRUE(MenuTracker::shared().openMenuBarItem(window, 1));
    // Escape closes without performing: the count stays at the one action from above.
    key(appkit::kKeyCodeEscape);
    EXPECT_FALSE(MenuTracker::shared().isOpen());
    EXPECT_EQ(target->performed.size(), 1u);
}

TEST_F(MenuTrackingTest, ThePointerChoosesThroughThePopupsOwnEvents) {
    // openPath opens by titles, the bar's Edit and then its Font Size row, leaving two levels
    // open.
    ASSERT_TRUE(MenuTracker::shared().openPath(window, {"Edit", "Font Size"}));
    ASSERT_EQ(MenuTracker::shared().openMenuViews().size(), 2u);
    auto sub = openView(1);
    Rect row = sub->rectOfItem(0);
    // The click goes to the submenu view itself, so its events reach the popup's own window rather
    // than the main window.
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

TEST_F(MenuTrackingTest, TheOpenMenuFollowsThePointerAlongTheBar) {
    auto slots = appkit::MenuBar::slots(*window);
    pressInBar(slots[1].x + 5);
    // A press and release on the same title is a click and leaves the menu open, unlike a press
    // dragged off and released.
    pointer(appkit::EventType::LeftMouseUp, {slots[1].x + 5, 10});
    ASSERT_EQ(MenuTracker::shared().menuBarIndex(*window), 1) << "a click leaves the menu open";
    pointer(appkit::EventType::MouseMoved, {slots[0].x + 5, 10});
    EXPECT_EQ(MenuTracker::shared().menuBarIndex(*window), 0);
    ASSERT_EQ(window->popups().size(), 1u);
    // Moving over content, away from the bar, keeps the current title's menu.
    pointer(appkit::EventType::MouseMoved, {slots[0].x + 5, 100});
    EXPECT_EQ(MenuTracker::shared().menuBarIndex(*window), 0) << "leaving the bar changes nothing";
    // Without an open menu, moving along the bar opens nothing.
    MenuTracker::shared().close();
    // Tracking off, bar moves are ignored; only a press opens a menu.
    pointer(appkit::EventType::MouseMoved, {slots[1].x + 5, 10});
    EXPECT_FALSE(MenuTracker::shared().isOpen());
}

TEST_F(MenuTrackingTest, APressDraggedOntoAnItemAndReleasedChoosesIt) {
    auto slots = appkit::MenuBar::slots(*window);
    auto button = appkit::PopUpButton::create(makeRect(20, 200, 150, 26));
    root->addSubview(button);
    for (const char* title : {"Planner", "Reviewer", "Writer"}) button->addItemWithTitle(title);
    int actions = 0;
    struct Counter : foundation::Object {
        int* n;
        explicit Counter(int* count) : n(count) {}
        bool respondsToSelector(const std::string& s) const override { return s == "chosen"; }
        bool performSelector(const std::string&, const foundation::ObjectPtr&) override { return ++*n, true; }
    };
    auto counter = std::make_shared<Counter>(&actions);
    button->setTarget(counter);
    button->setAction("chosen");
    // The button's frame is at y 200 with height 26 in the content, so the bar's height plus 213
    // is 13 points into it from the surface top; x 60 is inside its 20 to 170 span.
    foundation::Point face{60, appkit::MenuBar::kHeight + 213};

    struct Case {
        const char* name;
        foundation::Point press;
        std::vector<std::pair<std::size_t, long>> dragOver;  // rows of open levels, in turn
        bool releaseOnLastRow;
        std::function<bool()> chosen;
    };
    // Case one presses the application title, drags to Edit and releases on Select All (row 2).
    // Case two drags over Font Size (row 3), which opens its submenu, then onto Bigger. Case three
    // picks Writer (row 2). Case four drags off to (380, 290) and releases there.
    const Case cases[] = {
        {"along the bar, into a menu", {slots[0].x + 5, 10}, {{0, 2}}, true,
         [&] { return target->performed == std::vector<std::string>{"selectAll"}; }},
        {"into a submenu", {slots[1].x + 5, 10}, {{0, 3}, {1, 0}}, true,
         [&] { return target->performed == std::vector<std::string>{"bigger"}; }},
        {"a pop-up button's menu", face, {{0, 2}}, true,
         [&] { return actions == 1 && button->indexOfSelectedItem() == 2; }},
        {"released off the menu", face, {{0, 1}}, false, [&] { return actions == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target->performed.clear();
        actions = 0;
        // State from the previous case is reset, so each case's chosen() sees only its own
        // outcome.
        button->selectItemAtIndex(0);
        pointer(appkit::EventType::LeftMouseDown, c.press);
        ASSERT_TRUE(MenuTracker::shared().isOpen());
        // Only bar presses take this step; the first case starts on the application title, so this
        // drag is what switches it to Edit.
        if (c.press.y < appkit::MenuBar::kHeight) {
            // Dragged along the bar first: the Edit menu opens under the pointer.
            pointer(appkit::EventType::LeftMouseDragged, {slots[1].x + 8, 12});
            EXPECT_EQ(MenuTracker::shared().menuBarIndex(*window), 1);
        }
        foundation::Point last = c.press;
        // Each row point is computed after the previous drag, because dragging onto Font Size is
        // what opens level 1.
        for (auto [level, row] : c.dragOver) {
            last = rowPoint(level, row);
            pointer(appkit::EventType::LeftMouseDragged, last);
            EXPECT_EQ(openView(level)->highlightedIndex(), row);
        }
        if (!c.releaseOnLastRow) {
            last = {380, 290};
            pointer(appkit::EventType::LeftMouseDragged, last);
        }
        pointer(appkit::EventType::LeftMouseUp, last);
        EXPECT_TRUE(c.chosen());
        // A release on a row ends tracking; a release off every menu leaves it open, hence the
        // explicit close before the next case.
        EXPECT_EQ(MenuTracker::shared().isOpen(), !c.releaseOnLastRow);
        MenuTracker::shared().close();
    }
    // A click on the face opens the menu with the chosen row over the face; the release
    // there chooses nothing.
    button->selectItemAtIndex(1);
    pointer(appkit::EventType::LeftMouseDown, face);
    pointer(appkit::EventType::LeftMouseUp, face);
    EXPECT_TRUE(MenuTracker::shared().isOpen());
    EXPECT_EQ(actions, 0);
}

// Checks that the press which dismisses a menu is consumed. The view's mouseUp runs only on the
// second click, so the first click's release is not delivered to it either.
TEST_F(MenuTrackingTest, TheClickThatClosesAMenuDoesNothingElse) {
    int presses = 0;
    struct Pressable : SwatchView {
        using SwatchView::SwatchView;
        std::function<void()> onUp;
        void mouseUp(const appkit::Event&) override { onUp(); }
    };
    auto view = std::make_shared<Pressable>(makeRect(20, 100, 100, 30), rgb(1, 0, 0));
    view->onUp = [&] { ++presses; };
    root->addSubview(view);
    ASSERT_TRUE(MenuTracker::shared().openMenuBarItem(window, 1));
    appkit::user_input::click(*view, {50, 15});
    EXPECT_FALSE(MenuTracker::shared().isOpen());
    EXPECT_EQ(presses, 0) << "the press closed the menu, and its release found nobody";
    appkit::user_input::click(*view, {50, 15});
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuTrackingTest, SeparatorsShowOnlyBetweenItems) {
    auto menu = Menu::create("View");
    auto add = [&](const char* title) {
        menu->addItem(title ? MenuItem::create(title, "selectAll") : MenuItem::separatorItem());
    };
    // The menu is separator, Tabs, separator, separator, Font Size, separator. Leading, doubled
    // and trailing separators are hidden, leaving only the one right after Tabs shown.
    for (const char* title : std::initializer_list<const char*>{nullptr, "Tabs", nullptr, nullptr, "Font Size", nullptr})
        add(title);
    EXPECT_EQ(appkit::MenuView::shownItems(*menu), (std::vector<bool>{false, true, true, false, true, false}));
    // Two rows and one separator tall; the hidden ones have no row.
    double height = appkit::MenuView::sizeForMenu(*menu).height;
    // Besides the rows, the height holds padding and popup shadow on both top and bottom.
    EXPECT_EQ(height, 2 * appkit::MenuView::kRowHeight + appkit::MenuView::kSeparatorHeight +
                          2 * appkit::MenuView::kPadding + 2 * appkit::style::kPopupShadow);
    appkit::MenuView view(menu);
    view.setFrame(Rect{{0, 0}, appkit::MenuView::sizeForMenu(*menu)});
    EXPECT_TRUE(view.rectOfItem(0).isEmpty());
    // Row 1 starts right after the top shadow and padding, since hidden item 0 takes no space.
    EXPECT_EQ(view.rectOfItem(1).minY(), appkit::style::kPopupShadow + appkit::MenuView::kPadding);
    // Indices stay those of the menu: a point in the second visible row maps back to item 4, not a
    // visible-row index.
    EXPECT_EQ(view.itemIndexAtPoint({50, view.rectOfItem(4).midY()}), 4);
    EXPECT_EQ(menu->numberOfItems(), 6u) << "the menu keeps its items";
}

TEST_F(MenuTrackingTest, TitlesThatDoNotFitGoIntoAnOverflowMenu) {
    auto main = appkit::Application::shared().mainMenu();
    for (const char* title : {"Format", "Window", "Help"}) {
        auto item = MenuItem::create(title);
        item->setSubmenu(Menu::create(title));
        main->addItem(item);
    }
    auto help = main->itemWithTitle("Help")->submenu();
    auto about = MenuItem::create("About", "selectAll");
    about->setTarget(target);
    help->addItem(about);
    // Slots are measured for a width of 1000, where all five titles fit.
    auto wide = appkit::MenuBar::slots(1000);
    ASSERT_EQ(wide.size(), 5u) << "all fit";
    // Room for three titles and the overflow.
    double width = wide[3].x + 10;
    window->setContentSize({width, 300});
    auto slots = appkit::MenuBar::slots(*window);
    ASSERT_GE(slots.size(), 2u);
    EXPECT_EQ(slots.back().item->title(), appkit::MenuBar::kOverflowTitle);
    EXPECT_LE(slots.back().x + slots.back().width, width);
    std::vector<std::string> overflowed;
    for (const auto& item : slots.back().item->submenu()->items()) overflowed.push_back(item->title());
    EXPECT_EQ(overflowed.back(), "Help");
    // Each main menu item appears exactly once, either as its own title or as an overflow item,
    // and the main menu itself is left with all five.
    EXPECT_EQ(overflowed.size() + slots.size() - 1, 5u);
    EXPECT_EQ(main->numberOfItems(), 5u);

    // The overflow opens like any title; its items open the menus they stand for.
    ASSERT_TRUE(MenuTracker::shared().openPath(window, {"Help", "About"}));
    EXPECT_EQ(MenuTracker::shared().menuBarIndex(*window), static_cast<long>(slots.size()) - 1);
    ASSERT_EQ(MenuTracker::shared().openMenuViews().size(), 2u);
    EXPECT_EQ(openView(1)->menu(), help);
    key(appkit::kKeyCodeReturn);
    EXPECT_EQ(target->performed, std::vector<std::string>{"selectAll"});
}

TEST(MenuViewLabels, KeyEquivalentsReadWithTheControlKey) {
    struct Case {
        const char* key;
        const char* label;
    } cases[] = {{"n", "Ctrl+N"}, {"Z", "Shift+Ctrl+Z"}, {",", "Ctrl+,"}, {"", ""}};
    // A lowercase key reads as Ctrl with the capital; an uppercase key adds Shift first;
    // punctuation is shown as is; no key gives no label.
    for (const auto& c : cases) EXPECT_EQ(appkit::MenuView::keyEquivalentLabel(c.key), c.label) << c.key;
}

}  // namespace
}  // namespace vlm::testing
