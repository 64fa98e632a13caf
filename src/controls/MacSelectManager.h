/*
 * Declares the manager for "MacSelect". Views come from VLMMacSelect::create, and the static
 * setters are the prop handlers that the constructor registers, each given the raw value and the
 * target select.
 */
#pragma once

#include "controls/VLMMacSelect.h"
#include "platform/react/view_manager.h"

namespace vlm::controls {

// The "MacSelect" view type: `options`, `selectedValue`, `placeholder`, `enabled` and the
// `onChange` event.
class MacSelectManager : public react::ViewManager {
public:
    static constexpr const char* kModuleName = "MacSelect";

    MacSelectManager();
    std::string moduleName() const override { return kModuleName; }
    std::shared_ptr<appkit::View> view() override { return VLMMacSelect::create(); }
    foundation::Dictionary inspectView(const appkit::View& view) const override;

    // setOptions and setPlaceholder end with a menu rebuild, and setSelectedValue ends by applying
    // the stored value. setEnabled writes straight to the control.
    static void setOptions(const foundation::Value& raw, VLMMacSelect& view);
    static void setSelectedValue(const foundation::Value& raw, VLMMacSelect& view);
    static void setPlaceholder(const foundation::Value& raw, VLMMacSelect& view);
    static void setEnabled(const foundation::Value& raw, VLMMacSelect& view);
};

}  // namespace vlm::controls
