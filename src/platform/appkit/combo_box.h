#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/text_field.h"
#include "platform/foundation/value.h"

namespace vlm::appkit {

class ComboBox;

class ComboBoxDelegate : public TextFieldDelegate {
public:
    // The user picked an item from the list.
    virtual void comboBoxSelectionDidChange(ComboBox& /*comboBox*/) {}
};

// A text field with a list of items the user can pick from; a pick puts the item's
// display text into the field. With `completes` on, typing at the end of the text
// completes it from the first item that begins with it (the completion is selected).
// Items live in the combo box itself unless it uses a data source, which this platform
// does not provide: such a combo box lists nothing. A press on the arrow button at its
// right end opens the list under the field, as wide as it; choosing a row picks the item.
class ComboBox : public TextField {
public:
    using TextField::TextField;
    const char* className() const override { return "ComboBox"; }

    bool usesDataSource() const { return usesDataSource_; }
    void setUsesDataSource(bool on) { usesDataSource_ = on; }
    bool completes() const { return completes_; }
    void setCompletes(bool on) { completes_ = on; }

    void removeAllItems();
    void addItemWithObjectValue(foundation::Value value);
    long numberOfItems() const;
    // The display text of an item (its object value's text).
    std::string itemTitleAtIndex(long index) const;
    // Negative when no item is selected.
    long indexOfSelectedItem() const { return selectedIndex_; }

    std::shared_ptr<ComboBoxDelegate> comboBoxDelegate() const;

    // The user picks an item of the list: it becomes the selected item, its text fills the
    // field and the delegate is told. False when the control is disabled or has no such item.
    bool pickItemAtIndex(long index);

    static constexpr double kButtonWidth = 22;
    static constexpr double kMaxListHeight = 220;  // rows past it are cut off
    // The arrow button's rectangle in the view.
    Rect buttonRect() const;
    // Opens the list under the field (nothing when disabled or without items).
    void openList();

    void mouseDown(const Event& event) override;
    void drawRect(GraphicsContext& context, Rect dirty) override;

protected:
    void didInsertTextByUser() override;
    Rect textFrame() const override;

private:
    std::vector<foundation::Value> items_;
    long selectedIndex_ = -1;
    bool usesDataSource_ = false;
    bool completes_ = false;
};

}  // namespace vlm::appkit
