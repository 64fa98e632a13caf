#pragma once

#include <memory>
#include <string>

#include "platform/appkit/view.h"

namespace vlm::appkit {

// A view the user operates: an enabled flag and a target and action sent when the user
// acts on it. The target is not owned (a control is often its own target).
class Control : public View {
public:
    using View::View;

    bool isEnabled() const { return enabled_; }
    // A change of the flag changes the look.
    virtual void setEnabled(bool enabled) {
        if (enabled_ != enabled) setNeedsDisplay();
        enabled_ = enabled;
    }

    foundation::ObjectPtr target() const { return target_.lock(); }
    void setTarget(const foundation::ObjectPtr& target) { target_ = target; }
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }

    // Sends the action to the target, or along the responder chain when there is none.
    bool sendAction();

private:
    bool enabled_ = true;
    std::weak_ptr<foundation::Object> target_;
    std::string action_;
};

}  // namespace vlm::appkit
