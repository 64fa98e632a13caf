/*
 * Maps the "MacComboBox" props and three events onto a VLMMacComboBox, and reports its text,
 * placeholder, items and enabled flag for inspection. The options list and the input text are
 * first stored on the view and then pushed into what it shows. rebuildItems turns the list into
 * items, and the field text is replaced only when it differs.
 */
#include "controls/MacComboBoxManager.h"

namespace vlm::controls {

using foundation::Value;
using react::PropKind;

MacComboBoxManager::MacComboBoxManager() {
    declareProp<VLMMacComboBox>("options", PropKind::List, setOptions);
    declareProp<VLMMacComboBox>("inputValue", PropKind::Text, setInputValue);
    declareProp<VLMMacComboBox>("placeholder", PropKind::Text, setPlaceholder);
    declareProp<VLMMacComboBox>("enabled", PropKind::Boolean, setEnabled);
    declareEvent<VLMMacComboBox>("onInputChange", PropKind::BubblingEvent, &VLMMacComboBox::setOnInputChange);
    declareEvent<VLMMacComboBox>("onChange", PropKind::BubblingEvent, &VLMMacComboBox::setOnChange);
    declareEvent<VLMMacComboBox>("onSubmitValue", PropKind::BubblingEvent, &VLMMacComboBox::setOnSubmitValue);
}

void MacComboBoxManager::setOptions(const Value& raw, VLMMacComboBox& view) {
    // The list is stored before rebuildItems reads it. Rebuilding keeps the text the user
    // currently sees.
    view.setOptions(listOf(raw));
    view.rebuildItems();
}

void MacComboBoxManager::setInputValue(const Value& raw, VLMMacComboBox& view) {
    // The stored value is what the field's text is compared against just below.
    view.setInputValue(textOf(raw));
    // Only a different text replaces what is shown, so echoing the user's edit back
    // changes nothing.
    if (view.stringValue() != view.inputValue()) view.setStringValue(view.inputValue());
}

void MacComboBoxManager::setPlaceholder(const Value& raw, VLMMacComboBox& view) {
    view.setPlaceholderString(textOf(raw));
}

// The fallback is true, so the field stays editable unless it is switched off explicitly.
void MacComboBoxManager::setEnabled(const Value& raw, VLMMacComboBox& view) { view.setEnabled(booleanOf(raw, true)); }

foundation::Dictionary MacComboBoxManager::inspectView(const appkit::View& view) const {
    const auto& box = static_cast<const VLMMacComboBox&>(view);
    foundation::Array items;
    // Items are read back from the control itself, so options that rebuildItems skipped (those
    // with no value) do not appear here.
    for (long i = 0; i < box.numberOfItems(); ++i) items.push_back(box.itemTitleAtIndex(i));
    return foundation::Dictionary{
        {"text", box.stringValue()},
        {"placeholder", box.placeholderString()},
        {"items", items},
        {"enabled", box.isEnabled()},
    };
}

VLM_REGISTER_VIEW_TYPE(MacComboBox, MacComboBoxManager::kModuleName,
                       react::viewManagerFactory<MacComboBoxManager>());

}  // namespace vlm::controls
