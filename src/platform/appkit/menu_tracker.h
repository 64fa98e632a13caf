#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/event.h"
#include "platform/appkit/menu.h"
#include "platform/foundation/geometry.h"

namespace vlm::appkit {

class MenuView;
class PopupWindow;
class View;
class Window;

// How a control's menu or list is shown.
struct MenuPresentation {
    // The control that opened it: a press on the control is its own to handle (it closes
    // the menu again), a press anywhere else closes the menu. Its look follows the menu.
    std::weak_ptr<View> opener;
    // A list (a combo box's) shows only titles, exactly `minWidth` wide when that is given.
    bool list = false;
    // The popup is at least this wide, shadow included.
    double minWidth = 0;
    // Rows below this height (shadow included) are clipped; 0: no limit.
    double maxHeight = 0;
};

// The menu the user has open, if any: a stack of popups, the first one opened from a
// window's menu bar (or by a control such as a pop-up button), each further one a submenu
// of the highlighted row of the one before. Choosing an item closes them all and then
// performs it. The pointer reaches it through the menu views; the keyboard while a menu is
// open (arrows, Return, Escape) through the key window. One at a time. Main thread only.
class MenuTracker {
public:
    using ChooseHandler = std::function<void(const std::shared_ptr<MenuItem>&)>;

    static MenuTracker& shared();

    // Opens a menu in a popup whose top-left corner is at a screen point, over the window.
    // The handler performs the chosen item (by default as a click on a menu item would).
    void open(const std::shared_ptr<Window>& owner, const std::shared_ptr<Menu>& menu, foundation::Point topLeft,
              ChooseHandler onChoose = nullptr, long highlighted = -1, MenuPresentation presentation = {});
    // Opens the main menu's top-level item `index` under its title in the window's menu bar.
    bool openMenuBarItem(const std::shared_ptr<Window>& window, long index);
    // Opens menus down a path of titles from the menu bar (the last one may be an item,
    // which is then highlighted). False when a title is missing.
    bool openPath(const std::shared_ptr<Window>& window, const std::vector<std::string>& titles);
    void close();

    bool isOpen() const { return !levels_.empty(); }
    // Whether the open menu floats over that window.
    bool isOpenOver(const Window& window) const { return isOpen() && owner_.lock().get() == &window; }
    // Whether the open menu was opened by this control.
    bool isOpenedBy(const View* view) const;
    // A press went down on `hit` (null: on nothing): it closes the menu unless it is on the
    // control that opened it. Answers whether it closed a menu: that press is then spent.
    bool pressWillGoTo(const View* hit);
    // The press that just opened the menu (on a title of the bar or on a pop-up button) is
    // still down: dragged onto a row and released there, it chooses that row.
    void pressIsHeld();
    // The pointer while a menu is open, before its window or popup sees it: moving or
    // dragging along the menu bar opens the menu under the pointer, and a drag from the
    // opener over the open menus highlights their rows and, released on one, chooses it
    // (the events of a held press keep going where it went down). Answers whether the
    // event was taken.
    bool handlePointer(const Event& event);
    // The menu-bar index whose menu is open in this window, or -1.
    long menuBarIndex(const Window& window) const;
    // The open menus, outermost first.
    std::vector<std::shared_ptr<MenuView>> openMenuViews() const;

    // Highlights a row of an open level, opening its submenu (and closing deeper levels).
    void highlight(std::size_t level, long index);
    // Chooses a row of an open level: a submenu opens, an enabled item is performed.
    void choose(std::size_t level, long index);
    // Arrows, Return, Enter and Escape while a menu is open; false for other keys.
    bool handleKeyDown(const Event& event);

private:
    struct Level {
        std::shared_ptr<PopupWindow> popup;
        std::shared_ptr<MenuView> view;
    };
    MenuTracker() = default;
    void pushLevel(const std::shared_ptr<Window>& owner, const std::shared_ptr<Menu>& menu, foundation::Point topLeft,
                   long highlighted, const MenuPresentation& presentation = {});
    void closeLevelsAbove(std::size_t level);
    void moveHighlight(int step);

    std::vector<Level> levels_;
    std::weak_ptr<Window> owner_;
    bool pressHeld_ = false;
    bool draggedOntoMenu_ = false;  // the held press has been dragged over an open menu
    long menuBarIndex_ = -1;
    ChooseHandler onChoose_;
    MenuPresentation presentation_;
};

}  // namespace vlm::appkit
