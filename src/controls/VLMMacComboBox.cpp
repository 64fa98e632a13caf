/*
 * Builds the combo box as its own delegate, fills its list from the stored options, and turns
 * delegate callbacks into onInputChange, onChange and onSubmitValue. Items and options are matched
 * by position. Options with no value are skipped both when the list is built and when a selected
 * index is mapped back.
 */
#include "controls/VLMMacComboBox.h"

#include "controls/option_entry.h"

namespace vlm::controls {

std::shared_ptr<VLMMacComboBox> VLMMacComboBox::create() {
    auto box = std::make_shared<VLMMacComboBox>();
    // Items are added directly rather than through a data source, and typed text is not completed
    // from the list.
    box->setUsesDataSource(false);
    box->setCompletes(false);
    box->setDelegate(box);
    return box;
}

void VLMMacComboBox::rebuildItems() {
    std::string shown = stringValue();
    removeAllItems();
    for (const auto& entry : options_) {
        auto option = OptionEntry::read(entry);
        if (!option || option->value.empty()) continue;
        // The label is shown, or the value when the label is empty.
        addItemWithObjectValue(option->label.empty() ? option->value : option->label);
    }
    // Replacing the list never changes what the user typed.
    setStringValue(shown);
}

void VLMMacComboBox::emitSelectedValue() {
    long index = indexOfSelectedItem();
    // The index is negative when nothing is selected, and then no event is sent.
    if (index < 0) return;
    long listed = 0;
    for (const auto& entry : options_) {
        auto option = OptionEntry::read(entry);
        if (!option || option->value.empty()) continue;
        // Only listed entries are counted, so the count matches the item index. For options [no
        // value, A, B], index 1 gives B.
        if (listed++ != index) continue;
        if (onChange_) onChange_(foundation::Dictionary{{"value", option->value}});
        return;
    }
}

void VLMMacComboBox::controlTextDidChange(appkit::TextField&) {
    if (onInputChange_) onInputChange_(foundation::Dictionary{{"value", stringValue()}});
}

void VLMMacComboBox::comboBoxSelectionDidChange(appkit::ComboBox&) { emitSelectedValue(); }

bool VLMMacComboBox::controlTextViewDoCommandBySelector(appkit::TextField&, const std::string& selector) {
    if (selector != "insertNewline" && selector != "insertNewlineIgnoringFieldEditor") return false;
    // The current text of the field is sent, whatever the list holds.
    if (onSubmitValue_) onSubmitValue_(foundation::Dictionary{{"value", stringValue()}});
    // Handled either way, so Return never ends the edit.
    return true;
}

}  // namespace vlm::controls
