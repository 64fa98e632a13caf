#pragma once

#include <memory>
#include <string>

#include "platform/appkit/combo_box.h"
#include "platform/foundation/value.h"
#include "platform/react/view_manager.h"

namespace vlm::controls {

// An editable one-line field with a list of suggestions. The JavaScript side owns the
// text and the list; the view tells it of every edit by the user, every pick from the list
// and every Return. It is its own delegate.
class VLMMacComboBox : public appkit::ComboBox, public appkit::ComboBoxDelegate {
public:
    static std::shared_ptr<VLMMacComboBox> create();
    const char* className() const override { return "VLMMacComboBox"; }

    void setOnInputChange(react::EventCallback callback) { onInputChange_ = std::move(callback); }
    void setOnChange(react::EventCallback callback) { onChange_ = std::move(callback); }
    void setOnSubmitValue(react::EventCallback callback) { onSubmitValue_ = std::move(callback); }

    const foundation::Array& options() const { return options_; }
    void setOptions(foundation::Array options) { options_ = std::move(options); }
    const std::string& inputValue() const { return inputValue_; }
    void setInputValue(std::string text) { inputValue_ = std::move(text); }

    // Lists the entries of `options` that have a value, keeping the text the field shows.
    void rebuildItems();
    // Tells the JavaScript side the value of the option the selected item stands for.
    void emitSelectedValue();

    void controlTextDidChange(appkit::TextField& field) override;
    void comboBoxSelectionDidChange(appkit::ComboBox& comboBox) override;
    bool controlTextViewDoCommandBySelector(appkit::TextField& field, const std::string& selector) override;

private:
    react::EventCallback onInputChange_;
    react::EventCallback onChange_;
    react::EventCallback onSubmitValue_;
    foundation::Array options_;
    std::string inputValue_;
};

}  // namespace vlm::controls
