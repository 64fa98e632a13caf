/*
 * Maps the "MacCheckbox" props and its event onto a VLMMacCheckbox, and reports the box's visible
 * state for inspection. Each raw prop value is turned into the box's title, its on/off state or
 * its enabled flag. The registration at the end gives the view type a factory for this manager.
 */
#include "controls/MacCheckboxManager.h"

namespace vlm::controls {

using foundation::Value;

namespace {
// Turns a button state into the text that inspectView reports. Off falls through to the shared
// return of "off".
const char* stateName(appkit::ControlState state) {
    switch (state) {
        case appkit::ControlState::On: return "on";
        case appkit::ControlState::Mixed: return "mixed";
        case appkit::ControlState::Off: break;
    }
    return "off";
}
}  // namespace

MacCheckboxManager::MacCheckboxManager() {
    declareProp<VLMMacCheckbox>("label", react::PropKind::Text, setLabel);
    declareProp<VLMMacCheckbox>("value", react::PropKind::Boolean, setValue);
    declareProp<VLMMacCheckbox>("enabled", react::PropKind::Boolean, setEnabled);
    declareEvent<VLMMacCheckbox>("onChange", react::PropKind::BubblingEvent, &VLMMacCheckbox::setOnChange);
}

void MacCheckboxManager::setLabel(const Value& raw, VLMMacCheckbox& view) { view.setTitle(textOf(raw)); }

void MacCheckboxManager::setValue(const Value& raw, VLMMacCheckbox& view) {
    // booleanOf is given false as its fallback, so a value that is not a boolean leaves the box
    // unchecked.
    view.setState(booleanOf(raw, false) ? appkit::ControlState::On : appkit::ControlState::Off);
}

// The fallback here is true, so the control stays usable unless it is switched off explicitly.
void MacCheckboxManager::setEnabled(const Value& raw, VLMMacCheckbox& view) { view.setEnabled(booleanOf(raw, true)); }

foundation::Dictionary MacCheckboxManager::inspectView(const appkit::View& view) const {
    // The cast relies on this manager only inspecting views that its own view() made.
    const auto& box = static_cast<const VLMMacCheckbox&>(view);
    return foundation::Dictionary{
        {"title", box.title()},
        {"state", stateName(box.state())},
        {"enabled", box.isEnabled()},
    };
}

VLM_REGISTER_VIEW_TYPE(MacCheckbox, MacCheckboxManager::kModuleName,
                       react::viewManagerFactory<MacCheckboxManager>());

}  // namespace vlm::controls
