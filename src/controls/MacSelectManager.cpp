/*
 * Maps the "MacSelect" props and the onChange event onto a VLMMacSelect, and reports its menu
 * items, selection and face for inspection. Options and placeholder are stored on the view and
 * followed by a menu rebuild. The selected value is stored and then applied.
 */
#include "controls/MacSelectManager.h"

namespace vlm::controls {

using foundation::Value;
using react::PropKind;

MacSelectManager::MacSelectManager() {
    declareProp<VLMMacSelect>("options", PropKind::List, setOptions);
    declareProp<VLMMacSelect>("selectedValue", PropKind::Text, setSelectedValue);
    declareProp<VLMMacSelect>("placeholder", PropKind::Text, setPlaceholder);
    declareProp<VLMMacSelect>("enabled", PropKind::Boolean, setEnabled);
    declareEvent<VLMMacSelect>("onChange", PropKind::BubblingEvent, &VLMMacSelect::setOnChange);
}

void MacSelectManager::setOptions(const Value& raw, VLMMacSelect& view) {
    view.setOptions(listOf(raw));
    // The rebuild runs after the store, so the menu reflects the new list.
    view.rebuildMenu();
}

void MacSelectManager::setSelectedValue(const Value& raw, VLMMacSelect& view) {
    view.setSelectedValue(textOf(raw));
    view.applySelectedValue();
}

void MacSelectManager::setPlaceholder(const Value& raw, VLMMacSelect& view) {
    view.setPlaceholder(textOf(raw));
    // Changing the placeholder rebuilds the menu as well, not just a label.
    view.rebuildMenu();
}

// The fallback is true, so the select stays usable unless it is switched off explicitly.
void MacSelectManager::setEnabled(const Value& raw, VLMMacSelect& view) { view.setEnabled(booleanOf(raw, true)); }

foundation::Dictionary MacSelectManager::inspectView(const appkit::View& view) const {
    const auto& select = static_cast<const VLMMacSelect&>(view);
    foundation::Array items;
    for (const auto& item : select.itemArray())
        items.push_back(foundation::Dictionary{{"title", item->title()}, {"value", item->representedObject()}});
    return foundation::Dictionary{
        {"items", items},
        {"selectedIndex", select.indexOfSelectedItem()},
        {"faceTitle", select.title()},
        {"faceStyled", select.attributedTitle().has_value()},
        {"enabled", select.isEnabled()},
    };
}

VLM_REGISTER_VIEW_TYPE(MacSelect, MacSelectManager::kModuleName, react::viewManagerFactory<MacSelectManager>());

}  // namespace vlm::controls
