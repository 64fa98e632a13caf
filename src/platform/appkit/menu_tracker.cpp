/*
 * Runs the one open menu as a stack of levels, each a popup window holding a menu view. Level 0 is
 * opened by open or openMenuBarItem, and highlight pushes each further level for the submenu of a
 * highlighted row. The pointer arrives through the views' onHighlight and onChoose callbacks,
 * which carry their level index, and through handlePointer; keys arrive through handleKeyDown. The
 * owner, bar index and presentation are shared by all of these, and close resets them; open calls
 * close first. choose closes everything before it runs the handler.
 */
#include "platform/appkit/menu_tracker.h"

#include <algorithm>
#include <optional>

#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/menu_bar.h"
#include "platform/appkit/menu_view.h"
#include "platform/appkit/popup_window.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"

namespace vlm::appkit {

MenuTracker& MenuTracker::shared() {
    // A function-local static, built on first use and shared by every caller.
    static MenuTracker tracker;
    return tracker;
}

void MenuTracker::open(const std::shared_ptr<Window>& owner, const std::shared_ptr<Menu>& menu, foundation::Point topLeft,
                       ChooseHandler onChoose, long highlighted, MenuPresentation presentation) {
    // Closing first keeps only one menu open and clears the previous owner, bar index and
    // presentation. This is why openMenuBarItem can set its index only after open returns.
    close();
    if (!owner || !menu) return;
    owner_ = owner;
    onChoose_ = std::move(onChoose);
    presentation_ = std::move(presentation);
    pushLevel(owner, menu, topLeft, highlighted, presentation_);
    // The opener redraws so its look can follow the menu it now has open.
    if (auto opener = presentation_.opener.lock()) opener->setNeedsDisplay();
}

bool MenuTracker::isOpenedBy(const View* view) const {
    auto opener = presentation_.opener.lock();
    return view && isOpen() && opener.get() == view;
}

bool MenuTracker::pressWillGoTo(const View* hit) {
    if (!isOpen()) return false;
    auto opener = presentation_.opener.lock();
    // A press on the opener, or inside it, is left to the opener, which closes the menu itself.
    if (opener && hit && hit->isDescendantOf(opener.get())) return false;
    close();
    return true;
}

void MenuTracker::pressIsHeld() {
    // The press counts as held only if a menu is actually open, and any earlier drag onto a menu
    // is forgotten.
    pressHeld_ = isOpen();
    draggedOntoMenu_ = false;
}

namespace {

// Where an event happened on the screen (origin bottom left).
std::optional<foundation::Point> screenPointOf(const Event& e) {
    // A popup's frame origin and a window's content origin are both screen points, so adding the
    // event's location to one of them gives the screen point. The result is null when the event's
    // popup and window are both gone.
    Point origin;
    if (auto popup = e.popup.lock())
        origin = popup->frame().origin;
    else if (auto window = e.window.lock())
        origin = window->contentRect().origin;
    else
        return std::nullopt;
    return foundation::Point{origin.x + e.locationInWindow.x, origin.y + e.locationInWindow.y};
}

}  // namespace

bool MenuTracker::handlePointer(const Event& e) {
    bool drag = e.type == EventType::LeftMouseDragged, moved = e.type == EventType::MouseMoved;
    bool up = e.type == EventType::LeftMouseUp;
    if (!drag && !moved && !up) return false;
    // The flags are read before a mouse-up clears them, so the release itself can still be judged
    // as the end of a drag onto a row.
    bool held = pressHeld_;
    bool dragged = draggedOntoMenu_;
    if (up) pressHeld_ = draggedOntoMenu_ = false;
    if (!isOpen()) return false;
    // Along the menu bar, the open menu follows the pointer from title to title.
    auto owner = owner_.lock();
    // Only events delivered to the owner window itself count, and only at a y at or beyond its
    // content height, which is the bar above the content.
    if (menuBarIndex_ >= 0 && !up && owner && e.window.lock() == owner && !e.popup.lock() &&
        e.locationInWindow.y >= owner->contentRect().size.height) {
        long index = MenuBar::slotAt(*owner, e.locationInWindow.x);
        if (index >= 0 && index != menuBarIndex_) {
            openMenuBarItem(owner, index);
            // Keeps the press held across the switch to another title's menu, so it can still be
            // dragged down into the new menu.
            pressHeld_ = held;
        }
        return true;
    }
    // Away from the bar, a plain move is not taken here; the menu views follow it themselves.
    if (moved) return false;
    auto screen = screenPointOf(e);
    if (!screen) return false;
    auto from = e.popup.lock();
    // Levels are searched from the deepest first, because a submenu popup overlaps its parent's
    // edge.
    for (std::size_t level = levels_.size(); level-- > 0;) {
        const Level& l = levels_[level];
        Rect frame = l.popup->frame();
        if (!frame.contains(*screen)) continue;
        // A press made in this popup is its own view's to follow.
        if (from == l.popup) return false;
        // The screen point is made relative to the popup's frame and then converted into the
        // view's own coordinates.
        Point local = l.view->convertPointFromView(Point{screen->x - frame.minX(), screen->y - frame.minY()}, nullptr);
        long index = l.view->itemIndexAtPoint(local);
        if (drag) {
            // A drag counts as onto a menu when the press was held or the drag came from another
            // popup.
            draggedOntoMenu_ = held || from;
            highlight(level, index);
        } else if (dragged && index >= 0) {
            // A release chooses a row only after a drag onto a menu. A release right where the
            // menu was opened chooses nothing, so the menu stays open after a click.
            choose(level, index);
        }
        return true;
    }
    return false;
}

bool MenuTracker::openMenuBarItem(const std::shared_ptr<Window>& window, long index) {
    if (!window || !window->showsMenuBar()) return false;
    auto slots = MenuBar::slots(*window);
    if (index < 0 || index >= static_cast<long>(slots.size())) return false;
    auto item = slots[static_cast<std::size_t>(index)].item;
    // x lies left of the title by the shadow margin, so the menu's visible edge lines up with the
    // title. y is the bar's bottom edge in screen coordinates (surface top minus the bar height),
    // raised by the shadow margin.
    Rect surface = window->surfaceFrame();
    // Under the title, the popup's shadow margin hanging outside the menu's edge.
    foundation::Point topLeft{surface.minX() + slots[static_cast<std::size_t>(index)].x - style::kPopupShadow,
                              surface.maxY() - MenuBar::kHeight + style::kPopupShadow};
    // A title without a submenu opens an empty menu of its own title, which the view draws with
    // its empty note.
    open(window, item->submenu() ? item->submenu() : Menu::create(item->title()), topLeft);
    // This is set after open, because the close that open runs resets it to -1.
    menuBarIndex_ = index;
    window->menuBarNeedsDisplay();
    return true;
}

bool MenuTracker::openPath(const std::shared_ptr<Window>& window, const std::vector<std::string>& titles) {
    if (titles.empty() || !window) return false;
    auto slots = MenuBar::slots(*window);
    long top = -1;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].item->title() == titles[0]) top = static_cast<long>(i);
    // A title that did not fit in the bar is reached through the overflow menu.
    std::vector<std::string> path = titles;
    // Only the last slot can be the overflow. When the overflow menu holds the title, the overflow
    // title is put at the front of the path, so the first step highlights that title's proxy row.
    if (top < 0 && !slots.empty() && slots.back().item->title() == MenuBar::kOverflowTitle &&
        slots.back().item->submenu()->itemWithTitle(titles[0])) {
        top = static_cast<long>(slots.size()) - 1;
        path.insert(path.begin(), MenuBar::kOverflowTitle);
    }
    if (top < 0 || !openMenuBarItem(window, top)) return false;
    // Each step highlights a row in the deepest level, which pushes that row's submenu if it has
    // one and is enabled. The next title is then looked up in the new level. After a row without a
    // submenu, the next title is looked up in the same menu again.
    for (std::size_t i = 1; i < path.size(); ++i) {
        auto& level = levels_.back();
        long index = -1;
        const auto& items = level.view->menu()->items();
        for (std::size_t j = 0; j < items.size(); ++j)
            if (!items[j]->isSeparatorItem() && items[j]->title() == path[i]) index = static_cast<long>(j);
        if (index < 0) {
            // A missing title closes everything opened so far.
            close();
            return false;
        }
        highlight(levels_.size() - 1, index);
    }
    return true;
}

void MenuTracker::pushLevel(const std::shared_ptr<Window>& owner, const std::shared_ptr<Menu>& menu,
                            foundation::Point topLeft, long highlighted, const MenuPresentation& presentation) {
    auto style = presentation.list ? MenuView::Style::List : MenuView::Style::Menu;
    auto view = std::make_shared<MenuView>(menu, style);
    Size size = MenuView::sizeForMenu(*menu, style, presentation.minWidth);
    // A list given a minimum width is exactly that wide, whether its titles need less room or
    // more.
    if (presentation.list && presentation.minWidth > 0) size.width = presentation.minWidth;
    if (presentation.maxHeight > 0) size.height = std::min(size.height, presentation.maxHeight);
    // Kept on the screen: a menu that would run off the bottom or the right moves in.
    Rect screen = Screen::frame();
    // For example, with a screen 1440 wide, a menu 200 wide asked at x 1300 moves to x 1240. A
    // menu 300 high with its top at y 100 gets its top raised to 300, so its bottom sits at the
    // screen's bottom. The final max keeps the left edge on screen.
    double x = std::min(topLeft.x, screen.maxX() - size.width);
    double top = std::max(topLeft.y, screen.minY() + size.height);
    Rect frame = foundation::makeRect(std::max(x, screen.minX()), top - size.height, size.width, size.height);
    auto popup = PopupWindow::create(presentation.list ? PopupKind::List : PopupKind::Menu, owner, frame, view);
    std::size_t level = levels_.size();
    // The callbacks capture their level's index, not the level itself. highlight and choose ignore
    // an index that is past the current stack.
    view->onHighlight = [this, level](long index) { highlight(level, index); };
    view->onChoose = [this, level](long index) { choose(level, index); };
    levels_.push_back({popup, view});
    popup->show();
    if (highlighted >= 0) view->setHighlightedIndex(highlighted);
}

void MenuTracker::closeLevelsAbove(std::size_t level) {
    // Keeps levels 0 through level and closes the deeper popups from the top down.
    while (levels_.size() > level + 1) {
        auto popup = levels_.back().popup;
        levels_.pop_back();
        popup->close();
    }
}

void MenuTracker::close() {
    auto owner = owner_.lock();
    bool fromMenuBar = menuBarIndex_ >= 0;
    // Levels are moved out, and the bar index and presentation cleared, before any popup closes.
    // While the popups close and the owner and opener redraw, the tracker already reports that no
    // menu is open.
    auto levels = std::move(levels_);
    levels_.clear();
    menuBarIndex_ = -1;
    auto opener = presentation_.opener.lock();
    presentation_ = {};
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) it->popup->close();
    if (owner && fromMenuBar) owner->menuBarNeedsDisplay();
    if (opener) opener->setNeedsDisplay();
    owner_.reset();
}

long MenuTracker::menuBarIndex(const Window& window) const {
    // -1 for any other window, and also when the owner is gone.
    return owner_.lock().get() == &window ? menuBarIndex_ : -1;
}

std::vector<std::shared_ptr<MenuView>> MenuTracker::openMenuViews() const {
    std::vector<std::shared_ptr<MenuView>> views;
    for (const auto& level : levels_) views.push_back(level.view);
    return views;
}

void MenuTracker::highlight(std::size_t level, long index) {
    if (level >= levels_.size()) return;
    auto view = levels_[level].view;
    // Highlighting the row that is already highlighted, with its submenu open, changes nothing, so
    // the submenu is not closed and reopened.
    if (view->highlightedIndex() == index && levels_.size() > level + 1) return;
    closeLevelsAbove(level);
    view->setHighlightedIndex(index);
    // A negative index is clamped only so there is something to look up. The next line returns for
    // it after the highlight has been cleared and the deeper levels closed.
    auto item = view->menu()->itemAtIndex(static_cast<std::size_t>(std::max(index, 0L)));
    if (index < 0 || !item || !item->submenu() || !item->isEffectivelyEnabled()) return;
    auto owner = owner_.lock();
    if (!owner) return;
    Rect row = view->rectOfItem(index);
    // The new popup's x is the parent's right edge pulled in by two shadow margins. For y, take
    // the first row: its minY is shadow plus padding, so the new popup's top equals the parent's
    // top and the two first rows line up.
    Rect frame = levels_[level].popup->frame();
    // Beside the row, overlapping the parent's shadow margin.
    foundation::Point topLeft{frame.maxX() - 2 * style::kPopupShadow, frame.maxY() - row.minY() + MenuView::kPadding +
                                                                          style::kPopupShadow};
    pushLevel(owner, item->submenu(), topLeft, -1);
}

void MenuTracker::choose(std::size_t level, long index) {
    if (level >= levels_.size()) return;
    auto item = levels_[level].view->menu()->itemAtIndex(static_cast<std::size_t>(std::max(index, 0L)));
    // Negative indices, missing items and items that are not effectively enabled are ignored.
    if (index < 0 || !item || !item->isEffectivelyEnabled()) return;
    if (item->submenu()) {
        highlight(level, index);
        return;
    }
    // A copy is run, because the handler may itself open a menu, and that replaces onChoose_ while
    // the handler is running.
    auto handler = onChoose_;
    close();
    // This runs after close, so no menu is open while the item is performed. With no handler, the
    // item is performed as a click on a menu item.
    if (handler)
        handler(item);
    else
        user_input::chooseMenuItem(item);
}

void MenuTracker::moveHighlight(int step) {
    // Needs at least one open level, which handleKeyDown's isOpen check ensures, and works on the
    // deepest level.
    std::size_t depth = levels_.size() - 1;
    auto view = levels_.back().view;
    const auto& items = view->menu()->items();
    long n = static_cast<long>(items.size());
    if (n == 0) return;
    long index = view->highlightedIndex();
    for (long tries = 0; tries < n; ++tries) {
        // From no highlight, the first step lands on the first row (down) or the last row (up).
        // Otherwise it wraps, with n added so that a step of -1 from row 0 gives n - 1. After n
        // tries with no enabled row, the last index tried is highlighted anyway.
        index = index < 0 ? (step > 0 ? 0 : n - 1) : (index + step + n) % n;
        if (items[static_cast<std::size_t>(index)]->isEffectivelyEnabled()) break;
    }
    highlight(depth, index);
    // Moving within a level does not open submenus until the user asks (Right or Return).
    closeLevelsAbove(depth);
}

bool MenuTracker::handleKeyDown(const Event& e) {
    if (!isOpen()) return false;
    auto& top = levels_.back();
    long highlighted = top.view->highlightedIndex();
    // In a list, Left and Right close it and go on to the field.
    if (presentation_.list && (e.keyCode == kKeyCodeLeftArrow || e.keyCode == kKeyCodeRightArrow)) {
        close();
        return false;
    }
    switch (e.keyCode) {
        case kKeyCodeEscape:
            // Escape closes only the deepest submenu, or the whole menu when only one level is
            // open.
            if (levels_.size() > 1)
                closeLevelsAbove(levels_.size() - 2);
            else
                close();
            return true;
        case kKeyCodeDownArrow: moveHighlight(1); return true;
        case kKeyCodeUpArrow: moveHighlight(-1); return true;
        case kKeyCodeReturn:
        case kKeyCodeEnter:
            if (highlighted >= 0) {
                // Choosing a row with a submenu opens that submenu instead of performing the row.
                choose(levels_.size() - 1, highlighted);
            } else if (presentation_.list) {
                // Nothing picked: the list closes and Return goes to its field as usual.
                close();
                return false;
            }
            return true;
        case kKeyCodeRightArrow: {
            auto item = highlighted >= 0 ? top.view->menu()->itemAtIndex(static_cast<std::size_t>(highlighted)) : nullptr;
            if (item && item->submenu()) {
                std::size_t depth = levels_.size();
                // Right on a row with a submenu opens it and, if a level was actually pushed,
                // highlights the submenu's first enabled row.
                highlight(depth - 1, highlighted);
                if (levels_.size() > depth) moveHighlight(1);
            } else if (menuBarIndex_ >= 0) {
                auto owner = owner_.lock();
                // Otherwise Right moves to the next title in the bar, wrapping from the last title
                // to the first.
                long next = (menuBarIndex_ + 1) % static_cast<long>(MenuBar::slots(*owner).size());
                openMenuBarItem(owner, next);
            }
            return true;
        }
        case kKeyCodeLeftArrow:
            if (levels_.size() > 1) {
                closeLevelsAbove(levels_.size() - 2);
            } else if (menuBarIndex_ >= 0) {
                auto owner = owner_.lock();
                long n = static_cast<long>(MenuBar::slots(*owner).size());
                // Left wraps backwards; for example, with 5 slots, title 0 goes to (0 + 5 - 1) % 5
                // = 4.
                openMenuBarItem(owner, (menuBarIndex_ + n - 1) % n);
            }
            return true;
        default:
            // A list leaves typing to its field (and closes, as the text it listed for is
            // changing); other keys are swallowed while a menu is open, as menus are modal.
            if (presentation_.list) {
                close();
                return false;
            }
            return true;
    }
}

}  // namespace vlm::appkit
