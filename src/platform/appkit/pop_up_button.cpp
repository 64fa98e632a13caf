#include "platform/appkit/pop_up_button.h"

namespace vlm::appkit {

std::shared_ptr<PopUpButton> PopUpButton::create(Rect frame) { return std::make_shared<PopUpButton>(frame); }

PopUpButton::PopUpButton(Rect frame) : Control(frame), menu_(Menu::create()) {
    // The button's items have no actions of their own: their enabled flags decide.
    menu_->setAutoenablesItems(false);
}

std::shared_ptr<MenuItem> PopUpButton::itemAtIndex(long index) const {
    return index < 0 ? nullptr : menu_->itemAtIndex(static_cast<std::size_t>(index));
}

std::shared_ptr<MenuItem> PopUpButton::lastItem() const {
    return menu_->items().empty() ? nullptr : menu_->items().back();
}

void PopUpButton::removeAllItems() {
    menu_->removeAllItems();
    selected_.reset();
}

void PopUpButton::addItemWithTitle(const std::string& title) {
    if (auto existing = menu_->itemWithTitle(title)) menu_->removeItem(existing);
    menu_->addItem(MenuItem::create(title));
    selectFirstItemIfNone();
}

std::shared_ptr<MenuItem> PopUpButton::selectedItem() const {
    auto item = selected_.lock();
    return item && menu_->containsItem(item.get()) ? item : nullptr;
}

long PopUpButton::indexOfSelectedItem() const {
    auto item = selectedItem();
    return item ? menu_->indexOfItem(item.get()) : -1;
}

std::string PopUpButton::titleOfSelectedItem() const {
    auto item = selectedItem();
    return item ? item->title() : std::string();
}

void PopUpButton::selectItem(const std::shared_ptr<MenuItem>& item) {
    if (item && menu_->containsItem(item.get()))
        selected_ = item;
    else
        selected_.reset();
}

void PopUpButton::selectItemAtIndex(long index) {
    if (index == -1)
        selected_.reset();
    else if (auto item = itemAtIndex(index))
        selected_ = item;
}

std::string PopUpButton::title() const { return attributedTitle_ ? attributedTitle_->text : titleOfSelectedItem(); }

bool PopUpButton::chooseItemAtIndex(long index) {
    auto item = itemAtIndex(index);
    if (!isEnabled() || !item || !item->isEnabled() || item->isSeparatorItem()) return false;
    selected_ = item;
    sendAction();
    return true;
}

void PopUpButton::selectFirstItemIfNone() {
    if (!selectedItem() && !menu_->items().empty()) selected_ = menu_->items().front();
}

}  // namespace vlm::appkit
