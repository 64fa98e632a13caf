#pragma once

#include <memory>

#include "platform/appkit/button.h"
#include "platform/react/view_manager.h"

namespace vlm::controls {

// A labelled check box that tells the JavaScript side its new state after each click by
// the user. It is the target of its own action.
class VLMMacCheckbox : public appkit::Button {
public:
    static std::shared_ptr<VLMMacCheckbox> create();
    const char* className() const override { return "VLMMacCheckbox"; }

    void setOnChange(react::EventCallback callback) { onChange_ = std::move(callback); }
    // The action: sent after the button has toggled its state.
    void handleClick();

    bool respondsToSelector(const std::string& selector) const override;
    bool performSelector(const std::string& selector, const foundation::ObjectPtr& sender) override;

private:
    react::EventCallback onChange_;
};

}  // namespace vlm::controls
