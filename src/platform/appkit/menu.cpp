/*
 * A Menu owns its items through shared pointers, and each item keeps a back-reference to its menu
 * in menu_, which insertItem, removeItem and removeAllItems keep in step. Key equivalents are
 * found by a depth-first search through submenus. Whether an item is enabled comes from its own
 * flag, or, in a menu that auto-enables its items, from whether it opens a submenu or the
 * application finds a target for its action.
 */
#include "platform/appkit/menu.h"

#include <algorithm>

#include "platform/appkit/application.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

std::shared_ptr<MenuItem> MenuItem::create(std::string title, std::string action, std::string keyEquivalent) {
    return std::make_shared<MenuItem>(std::move(title), std::move(action), std::move(keyEquivalent), false);
}

std::shared_ptr<MenuItem> MenuItem::separatorItem() { return std::make_shared<MenuItem>("", "", "", true); }

MenuItem::MenuItem(std::string title, std::string action, std::string keyEquivalent, bool separator)
    : title_(std::move(title)), action_(std::move(action)), keyEquivalent_(std::move(keyEquivalent)), separator_(separator) {}

void MenuItem::setSubmenu(std::shared_ptr<Menu> submenu) { submenu_ = std::move(submenu); }

bool MenuItem::isEffectivelyEnabled() const {
    if (separator_) return false;
    auto owner = menu();
    // An item with no menu, or in a menu that does not auto-enable, uses its own flag.
    if (!owner || !owner->autoenablesItems()) return enabled_;
    // Automatic enabling: an item is available when it opens a submenu or when something
    // answers its action.
    if (submenu_) return true;
    if (action_.empty()) return false;
    // The lookup is passed the item's own target.
    return Application::shared().targetForAction(action_, target()) != nullptr;
}

bool MenuItem::matchesKeyEquivalent(const Event& event, std::uint32_t commandFlag) const {
    if (separator_ || keyEquivalent_.empty() || event.type != EventType::KeyDown) return false;
    constexpr std::uint32_t kChordFlags = kCommandKeyMask | kControlKeyMask | kOptionKeyMask;
    // The Command, Control and Option bits must equal commandFlag exactly, and Shift is not among
    // them: with commandFlag set to Control, Control-Option does not match.
    if ((event.modifierFlags & kChordFlags) != commandFlag) return false;
    std::u16string typed = event.characters;
    auto isLower = [](char16_t c) { return c >= u'a' && c <= u'z'; };
    // Shift with a letter types its capital, whichever case the key reported.
    if (typed.size() == 1 && isLower(typed[0]) && event.hasModifier(kShiftKeyMask))
        typed[0] = static_cast<char16_t>(typed[0] - u'a' + u'A');
    // The key equivalent is compared as UTF-16.
    return typed == foundation::utf8ToUtf16(keyEquivalent_);
}

std::shared_ptr<Menu> Menu::create(std::string title) { return std::make_shared<Menu>(std::move(title)); }

std::shared_ptr<MenuItem> Menu::itemAtIndex(std::size_t index) const {
    // An index out of range gives null.
    return index < items_.size() ? items_[index] : nullptr;
}

long Menu::indexOfItem(const MenuItem* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<long>(i);
    // Gives -1 when the item is not in this menu.
    return -1;
}

std::shared_ptr<MenuItem> Menu::itemWithTitle(const std::string& title) const {
    for (const auto& item : items_)
        if (!item->isSeparatorItem() && item->title() == title) return item;
    return nullptr;
}

std::shared_ptr<MenuItem> Menu::itemWithKeyEquivalent(const Event& event, std::uint32_t commandFlag) const {
    for (const auto& item : items_) {
        // An item is tried before its submenu, and the first match in order wins; a matching item
        // that is disabled does not stop the search.
        if (item->matchesKeyEquivalent(event, commandFlag) && item->isEffectivelyEnabled()) return item;
        if (auto submenu = item->submenu())
            if (auto found = submenu->itemWithKeyEquivalent(event, commandFlag)) return found;
    }
    return nullptr;
}

void Menu::addItem(const std::shared_ptr<MenuItem>& item) { insertItem(item, items_.size()); }

void Menu::insertItem(const std::shared_ptr<MenuItem>& item, std::size_t index) {
    if (!item) return;
    // An item lives in one menu at a time.
    if (auto previous = item->menu()) previous->removeItem(item);
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    // shared_from_this needs the menu to be held by a shared pointer, as create makes it.
    item->menu_ = std::static_pointer_cast<Menu>(shared_from_this());
}

void Menu::removeItem(const std::shared_ptr<MenuItem>& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    (*it)->menu_.reset();
    items_.erase(it);
}

void Menu::removeAllItems() {
    for (auto& item : items_) item->menu_.reset();
    items_.clear();
}

}  // namespace vlm::appkit
