/*
 * Implements the combo box: items are stored as object values and shown through their display
 * text. The arrow button builds a menu of those titles and opens it with the shared menu tracker.
 * A chosen row goes back through a weak reference to user_input::pickComboBoxItem. Separately,
 * text the user inserts may be completed from the first item whose title begins with it.
 */
#include "platform/appkit/combo_box.h"

#include <algorithm>
#include <cctype>

#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/menu_tracker.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/foundation/json.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

namespace {

std::string displayText(const foundation::Value& value) {
    // Strings are shown as they are; any other value is shown as its JSON text.
    return value.isString() ? value.asString() : foundation::toJson(value);
}

// Compares byte by byte with ASCII case folding, so "ap" matches "Apple". The unsigned char casts
// keep tolower defined for bytes above 127.
bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

void ComboBox::removeAllItems() {
    items_.clear();
    selectedIndex_ = -1;
    // An open list of the old items goes away.
    if (MenuTracker::shared().isOpenedBy(this)) MenuTracker::shared().close();
}

// Adding neither changes the selection nor refreshes a list that is already open.
void ComboBox::addItemWithObjectValue(foundation::Value value) { items_.push_back(std::move(value)); }

// With a data source set, this count is zero, so every index-based method here sees no items.
long ComboBox::numberOfItems() const { return usesDataSource_ ? 0 : static_cast<long>(items_.size()); }

std::string ComboBox::itemTitleAtIndex(long index) const {
    // An index out of range gives an empty title instead of failing.
    if (index < 0 || index >= numberOfItems()) return {};
    return displayText(items_[static_cast<std::size_t>(index)]);
}

std::shared_ptr<ComboBoxDelegate> ComboBox::comboBoxDelegate() const {
    return std::dynamic_pointer_cast<ComboBoxDelegate>(delegate());
}

bool ComboBox::pickItemAtIndex(long index) {
    if (!isEnabled() || index < 0 || index >= numberOfItems()) return false;
    selectedIndex_ = index;
    // Filling the field goes through setStringValue, so the shown text always matches the picked
    // item.
    setStringValue(itemTitleAtIndex(index));
    if (auto d = comboBoxDelegate()) d->comboBoxSelectionDidChange(*this);
    return true;
}

void ComboBox::didInsertTextByUser() {
    if (!completes_) return;
    FieldEditor& editor = fieldEditor();
    TextRange sel = editor.selectedRange();
    // Completes only when the caret sits at the end of non-empty text with nothing selected, so
    // edits in the middle and replaced selections are not completed.
    if (sel.length != 0 || sel.location != editor.string().size() || editor.string().empty()) return;
    std::string typed = stringValue();
    for (long i = 0; i < numberOfItems(); ++i) {
        std::string title = itemTitleAtIndex(i);
        // The title must be strictly longer than the typed text. For example, with "ap" typed and
        // items "ap" and "Apple", "ap" is skipped, "ple" is inserted, and the selection covers
        // those three characters, so typing more replaces them.
        if (title.size() > typed.size() && startsWithIgnoringCase(title, typed)) {
            std::u16string completion = foundation::utf8ToUtf16(title.substr(typed.size()));
            editor.insertText(completion);
            editor.setSelectedRange(TextRange{sel.location, completion.size()});
            return;
        }
    }
}

Rect ComboBox::buttonRect() const {
    Rect b = bounds();
    // For example, a box 100 wide at x 0 gives a button from x 78, 22 wide; a box narrower than 22
    // becomes all button.
    double width = std::min(kButtonWidth, b.size.width);
    return foundation::makeRect(b.maxX() - width, b.minY(), width, b.size.height);
}

Rect ComboBox::textFrame() const {
    Rect area = TextField::textFrame();
    // The text stops 2 points before the button, and its width is clamped at zero when the button
    // takes up all the room.
    double right = std::min(area.maxX(), buttonRect().minX() - 2);
    return foundation::makeRect(area.minX(), area.minY(), std::max(0.0, right - area.minX()), area.size.height);
}

void ComboBox::openList() {
    auto w = window();
    if (!w || !isEnabled() || numberOfItems() == 0) return;
    // The listed row for the text shown (the picked item, or an item typed in full).
    auto menu = Menu::create();
    // The rows have no actions of their own: every one can be picked.
    menu->setAutoenablesItems(false);
    // Starts on the first row whose title equals the shown text.
    long highlighted = -1;
    std::string shown = stringValue();
    for (long i = 0; i < numberOfItems(); ++i) {
        std::string title = itemTitleAtIndex(i);
        if (highlighted < 0 && title == shown) highlighted = i;
        menu->addItem(MenuItem::create(title));
    }
    // The selected item wins over an earlier row with the same title, so duplicate titles
    // highlight the one that was picked.
    if (selectedIndex_ >= 0 && itemTitleAtIndex(selectedIndex_) == shown) highlighted = selectedIndex_;
    Rect field = w->screenRectForView(*this);
    // The callback holds the box only weakly: if the box is gone by the time a row is chosen, the
    // pick does nothing.
    std::weak_ptr<ComboBox> weak = std::static_pointer_cast<ComboBox>(shared_from_this());
    auto pick = [weak, menu](const std::shared_ptr<MenuItem>& item) {
        auto box = weak.lock();
        // The row's position in this menu is the item index, because rows were added in item
        // order.
        long index = menu->indexOfItem(item.get());
        if (box && index >= 0) user_input::pickComboBoxItem(*box, index);
    };
    MenuPresentation presentation;
    presentation.opener = weak;
    presentation.list = true;
    // The shadow margin lies on both sides of the popup, so the list's visible part is at least as
    // wide as the field.
    presentation.minWidth = field.size.width + 2 * style::kPopupShadow;
    presentation.maxHeight = kMaxListHeight + 2 * style::kPopupShadow;
    // Just under the field: the popup's shadow margin overlaps the field's bottom edge.
    Point topLeft{field.minX() - style::kPopupShadow, field.minY() - 2 + style::kPopupShadow};
    MenuTracker::shared().open(w, menu, topLeft, pick, highlighted, presentation);
}

void ComboBox::mouseDown(const Event& event) {
    Point local = convertPointFromView(event.locationInWindow, nullptr);
    auto& tracker = MenuTracker::shared();
    // A press outside the arrow closes this box's own list and is then handled as an ordinary text
    // field press.
    if (!buttonRect().contains(local)) {
        if (tracker.isOpenedBy(this)) tracker.close();
        TextField::mouseDown(event);
        return;
    }
    // The arrow toggles the list.
    if (tracker.isOpenedBy(this)) {
        tracker.close();
        return;
    }
    openList();
    tracker.pressIsHeld();
}

void ComboBox::drawRect(GraphicsContext& context, Rect dirty) {
    TextField::drawRect(context, dirty);
    // The arrow is drawn pressed for as long as the list this box opened is showing.
    style::paintComboBoxButton(context, buttonRect(),
                               style::ControlState{isEnabled(), MenuTracker::shared().isOpenedBy(this), false});
}

}  // namespace vlm::appkit
