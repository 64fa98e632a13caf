/*
 * Keeps a pop-up button's selection as a weak pointer into its own menu. It treats an item removed
 * from the menu as no selection. Every change of selection goes through selectionDidChange, which
 * sets the items' states and redraws the face. Opening measures the menu in a probe view to place
 * the selected row over the face. The user's choice goes back through user_input, and from there
 * to chooseItemAtIndex.
 */
#include "platform/appkit/pop_up_button.h"

#include <cmath>

#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/palette.h"
#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/menu_tracker.h"
#include "platform/appkit/menu_view.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

namespace {
constexpr double kTitleInset = 9;     // from the face's left edge to the title
constexpr double kChevronWidth = 22;  // the chevron's column at the right
}  // namespace

std::shared_ptr<PopUpButton> PopUpButton::create(Rect frame) { return std::make_shared<PopUpButton>(frame); }

// Each button owns its own menu from construction.
PopUpButton::PopUpButton(Rect frame) : Control(frame), menu_(Menu::create()) {
    // The button's items have no actions of their own: their enabled flags decide.
    menu_->setAutoenablesItems(false);
}

std::shared_ptr<MenuItem> PopUpButton::itemAtIndex(long index) const {
    // A negative index gives null without asking the menu; larger ones are left to the menu's
    // lookup.
    return index < 0 ? nullptr : menu_->itemAtIndex(static_cast<std::size_t>(index));
}

std::shared_ptr<MenuItem> PopUpButton::lastItem() const {
    return menu_->items().empty() ? nullptr : menu_->items().back();
}

void PopUpButton::removeAllItems() {
    menu_->removeAllItems();
    selected_.reset();
    selectionDidChange();
}

void PopUpButton::addItemWithTitle(const std::string& title) {
    // For example, with items A and B and A selected, adding A leaves B, A. The old A is no longer
    // in the menu, so selectFirstItemIfNone selects B.
    if (auto existing = menu_->itemWithTitle(title)) menu_->removeItem(existing);
    menu_->addItem(MenuItem::create(title));
    selectFirstItemIfNone();
    selectionDidChange();
}

std::shared_ptr<MenuItem> PopUpButton::selectedItem() const {
    // An item that is still alive but no longer in the menu counts as no selection.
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
    selectionDidChange();
}

void PopUpButton::selectItemAtIndex(long index) {
    if (index == -1)
        selected_.reset();
    else if (auto item = itemAtIndex(index))
        selected_ = item;
    selectionDidChange();
}

std::string PopUpButton::title() const { return attributedTitle_ ? attributedTitle_->text : titleOfSelectedItem(); }

bool PopUpButton::chooseItemAtIndex(long index) {
    auto item = itemAtIndex(index);
    // Separators and disabled items are refused, as they are on a disabled button. Only a
    // successful choice sends the action.
    if (!isEnabled() || !item || !item->isEnabled() || item->isSeparatorItem()) return false;
    selected_ = item;
    selectionDidChange();
    sendAction();
    return true;
}

void PopUpButton::selectFirstItemIfNone() {
    // This sets no states itself; its callers follow it with selectionDidChange.
    if (!selectedItem() && !menu_->items().empty()) selected_ = menu_->items().front();
}

void PopUpButton::selectionDidChange() {
    auto selected = selectedItem();
    for (const auto& item : menu_->items()) item->setState(item == selected ? ControlState::On : ControlState::Off);
    setNeedsDisplay();
}

void PopUpButton::openMenu() {
    auto w = window();
    if (!w || !isEnabled() || menu_->items().empty()) return;
    // The selected row lies over the face and its title over the face's title.
    long selected = std::max(0L, indexOfSelectedItem());
    Rect face = w->screenRectForView(*this);
    // A throwaway MenuView sized as the real menu will be, used only to find where the selected
    // row lies.
    MenuView probe(menu_);
    probe.setFrame(Rect{{0, 0}, MenuView::sizeForMenu(*menu_, MenuView::Style::Menu, face.size.width)});
    Rect row = probe.rectOfItem(selected);
    // The x shift lines the menu's titles up with the face's title, past the menu's gutter and
    // shadow. The y puts the selected row's middle at the face's middle.
    Point topLeft{face.minX() + kTitleInset - MenuView::kGutter - style::kPopupShadow,
                  face.midY() + row.midY()};
    // The callback holds the button weakly, so an open menu does not keep the button alive.
    std::weak_ptr<PopUpButton> weak = std::static_pointer_cast<PopUpButton>(shared_from_this());
    auto choose = [weak](const std::shared_ptr<MenuItem>& item) {
        auto button = weak.lock();
        if (!button) return;
        // The index is looked up when the item is chosen, since the menu may have changed while it
        // was open. An item no longer in it is ignored.
        long index = button->menu_->indexOfItem(item.get());
        if (index >= 0) user_input::choosePopUpItem(*button, index);
    };
    MenuPresentation presentation;
    presentation.opener = weak;
    // Makes the menu at least as wide as the face from its title onwards, with the gutter and
    // shadows added.
    presentation.minWidth = face.size.width - kTitleInset + MenuView::kGutter + 2 * style::kPopupShadow;
    MenuTracker::shared().open(w, menu_, topLeft, choose, selected, presentation);
}

void PopUpButton::mouseDown(const Event&) {
    // A press on the button while its menu is open closes it again.
    auto& tracker = MenuTracker::shared();
    // A press on a button whose menu is open only closes the menu; it does not reopen it.
    if (tracker.isOpenedBy(this)) {
        tracker.close();
        return;
    }
    openMenu();
    // Held down, the press may be dragged to an item and released there.
    tracker.pressIsHeld();
}

void PopUpButton::drawRect(GraphicsContext& context, Rect) {
    Rect b = bounds();
    // For example, a 100-point-wide button gets a 98-point face inset by 1 on each side, and a
    // title box 98 − 9 − 22 = 67 wide.
    Rect face = foundation::makeRect(b.minX() + 1, b.minY() + 1, b.size.width - 2, b.size.height - 2);
    bool open = MenuTracker::shared().isOpenedBy(this);
    auto w = window();
    // The bezel looks pressed while this button's menu is open and shows focus while the button is
    // its window's first responder.
    style::paintBezel(context, face, style::ControlState{isEnabled(), open, w && w->firstResponder().get() == this});
    const Font& font = *Font::systemFontOfSize(style::kFontSize);
    std::shared_ptr<const Color> color = paletteColor(isEnabled() ? "controlTextColor" : "disabledControlTextColor");
    // A styled title's colour is used only while the button is enabled; disabled, the face uses
    // the disabled text colour.
    if (attributedTitle_ && attributedTitle_->foregroundColor && isEnabled()) color = attributedTitle_->foregroundColor;
    Rect titleBox = foundation::makeRect(face.minX() + kTitleInset, face.minY(),
                                         std::max(0.0, face.size.width - kTitleInset - kChevronWidth), face.size.height);
    context.drawTextInRect(foundation::utf8ToUtf16(title()), font, titleBox, *color);
    Rect chevron = foundation::makeRect(face.maxX() - kChevronWidth, face.minY(), kChevronWidth - 4, face.size.height);
    style::paintChevronDown(context, chevron, *paletteColor(isEnabled() ? "secondaryLabelColor" : "disabledControlTextColor"));
}

}  // namespace vlm::appkit
