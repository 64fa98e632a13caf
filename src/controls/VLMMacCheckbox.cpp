/*
 * Builds a switch-style button that is its own action target. On each click it sends onChange
 * whether the box is now on.
 */
#include "controls/VLMMacCheckbox.h"

namespace vlm::controls {

std::shared_ptr<VLMMacCheckbox> VLMMacCheckbox::create() {
    auto box = std::make_shared<VLMMacCheckbox>();
    box->setButtonType(appkit::ButtonType::Switch);
    box->setTitle("");
    // The target is the box itself. respondsToSelector and performSelector below answer only
    // "handleClick".
    box->setTarget(box);
    box->setAction("handleClick");
    return box;
}

void VLMMacCheckbox::handleClick() {
    if (!onChange_) return;
    // Only On reports true, so a Mixed state reports false.
    onChange_(foundation::Dictionary{{"value", state() == appkit::ControlState::On}});
}

bool VLMMacCheckbox::respondsToSelector(const std::string& selector) const { return selector == "handleClick"; }

bool VLMMacCheckbox::performSelector(const std::string& selector, const foundation::ObjectPtr&) {
    if (selector != "handleClick") return false;
    handleClick();
    return true;
}

}  // namespace vlm::controls
