/*
 * Declares the manager for the "MacCheckbox" view type. Each new view comes from
 * VLMMacCheckbox::create, and the static setters are the prop handlers that the constructor
 * registers.
 */
#pragma once

#include "controls/VLMMacCheckbox.h"
#include "platform/react/view_manager.h"

namespace vlm::controls {

// The "MacCheckbox" view type: `label`, `value`, `enabled` and the `onChange` event.
class MacCheckboxManager : public react::ViewManager {
public:
    static constexpr const char* kModuleName = "MacCheckbox";

    MacCheckboxManager();
    std::string moduleName() const override { return kModuleName; }
    std::shared_ptr<appkit::View> view() override { return VLMMacCheckbox::create(); }
    foundation::Dictionary inspectView(const appkit::View& view) const override;

    // Each setter takes the raw prop value and the box it applies to, and writes one property of
    // that box.
    static void setLabel(const foundation::Value& raw, VLMMacCheckbox& view);
    static void setValue(const foundation::Value& raw, VLMMacCheckbox& view);
    static void setEnabled(const foundation::Value& raw, VLMMacCheckbox& view);
};

}  // namespace vlm::controls
