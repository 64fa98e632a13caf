#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/control.h"
#include "platform/appkit/menu.h"

namespace vlm::appkit {

// A pop-up button (pop-up mode): a menu of items of which one is selected and shown on the
// button's face. Items are added by title, and titles are unique: adding a title that is
// already there removes the earlier item first. While it has items one of them is
// selected (the first one when the selected item goes away) and has its state on, so the
// open menu shows it checked. Selecting from code sends nothing; the user choosing an item
// selects it and sends the action. A press on the button opens the menu over it, the
// selected item over the face.
class PopUpButton : public Control {
public:
    static std::shared_ptr<PopUpButton> create(Rect frame = {});
    explicit PopUpButton(Rect frame = {});
    const char* className() const override { return "PopUpButton"; }

    std::shared_ptr<Menu> menu() const { return menu_; }
    const std::vector<std::shared_ptr<MenuItem>>& itemArray() const { return menu_->items(); }
    long numberOfItems() const { return static_cast<long>(menu_->numberOfItems()); }
    std::shared_ptr<MenuItem> itemAtIndex(long index) const;
    std::shared_ptr<MenuItem> lastItem() const;

    void removeAllItems();
    void addItemWithTitle(const std::string& title);

    std::shared_ptr<MenuItem> selectedItem() const;
    long indexOfSelectedItem() const;
    std::string titleOfSelectedItem() const;
    // A null item or an item of another menu clears the selection.
    void selectItem(const std::shared_ptr<MenuItem>& item);
    // -1 clears the selection; an index out of range changes nothing.
    void selectItemAtIndex(long index);

    // The face's styled title; without one the face shows the selected item's title.
    const std::optional<AttributedTitle>& attributedTitle() const { return attributedTitle_; }
    void setAttributedTitle(std::optional<AttributedTitle> title) {
        attributedTitle_ = std::move(title);
        setNeedsDisplay();
    }
    // The text the face shows.
    std::string title() const;

    // The user chooses an item from the menu. False when the button is disabled or the item
    // is not there or not enabled.
    bool chooseItemAtIndex(long index);

    // Opens the menu over the button, as a press does (nothing when disabled or empty).
    void openMenu();
    void mouseDown(const Event& event) override;
    // A rounded face with the shown title (a styled one in its colour) and a chevron.
    void drawRect(GraphicsContext& context, Rect dirty) override;

private:
    void selectFirstItemIfNone();
    // The selected item's state on, every other item's off; the face shows the change.
    void selectionDidChange();

    std::shared_ptr<Menu> menu_;
    std::weak_ptr<MenuItem> selected_;
    std::optional<AttributedTitle> attributedTitle_;
};

}  // namespace vlm::appkit
