/*
 * Declares the manager for "MacComboBox". Views come from VLMMacComboBox::create, and the static
 * setters are the constructor's prop handlers, each given the raw value and the target box.
 */
#pragma once

#include "controls/VLMMacComboBox.h"
#include "platform/react/view_manager.h"

namespace vlm::controls {

// The "MacComboBox" view type: `options`, `inputValue`, `placeholder`, `enabled` and the
// events `onInputChange`, `onChange` and `onSubmitValue`.
class MacComboBoxManager : public react::ViewManager {
public:
    static constexpr const char* kModuleName = "MacComboBox";

    MacComboBoxManager();
    std::string moduleName() const override { return kModuleName; }
    std::shared_ptr<appkit::View> view() override { return VLMMacComboBox::create(); }
    foundation::Dictionary inspectView(const appkit::View& view) const override;

    // setOptions and setInputValue store the value on the view and then refresh what it shows.
    // setPlaceholder and setEnabled write straight to the control.
    static void setOptions(const foundation::Value& raw, VLMMacComboBox& view);
    static void setInputValue(const foundation::Value& raw, VLMMacComboBox& view);
    static void setPlaceholder(const foundation::Value& raw, VLMMacComboBox& view);
    static void setEnabled(const foundation::Value& raw, VLMMacComboBox& view);
};

}  // namespace vlm::controls
