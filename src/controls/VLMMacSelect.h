#pragma once

#include <memory>
#include <string>

#include "platform/appkit/pop_up_button.h"
#include "platform/foundation/value.h"
#include "platform/react/view_manager.h"

namespace vlm::controls {

// A pop-up menu button for choosing one value. With a placeholder the menu begins with a
// placeholder item standing for no choice, shown on the face in the secondary label
// colour while it is chosen. It is the target of its own action.
class VLMMacSelect : public appkit::PopUpButton {
public:
    static std::shared_ptr<VLMMacSelect> create();
    const char* className() const override { return "VLMMacSelect"; }

    void setOnChange(react::EventCallback callback) { onChange_ = std::move(callback); }
    const foundation::Array& options() const { return options_; }
    void setOptions(foundation::Array options) { options_ = std::move(options); }
    const std::string& selectedValue() const { return selectedValue_; }
    void setSelectedValue(std::string value) { selectedValue_ = std::move(value); }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string text) { placeholder_ = std::move(text); }

    void rebuildMenu();
    void applySelectedValue();
    void applyTitleAppearance();
    bool isPlaceholderConfigured() const { return !placeholder_.empty(); }
    bool isPlaceholderItem(const std::shared_ptr<appkit::MenuItem>& item) const;
    // The action: the user chose an item.
    void handleChange();

    bool respondsToSelector(const std::string& selector) const override;
    bool performSelector(const std::string& selector, const foundation::ObjectPtr& sender) override;

private:
    react::EventCallback onChange_;
    foundation::Array options_;
    std::string selectedValue_;
    std::string placeholder_;
};

}  // namespace vlm::controls
