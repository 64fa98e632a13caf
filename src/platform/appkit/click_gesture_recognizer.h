#pragma once

#include "platform/appkit/gesture_recognizer.h"

namespace vlm::appkit {

// Recognises a click with a watched button: a press and release without the pointer
// moving kDragThreshold points away, whose click count reaches numberOfClicksRequired.
// Being discrete, it goes straight to the ended state (recognised) and back.
class ClickGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kDragThreshold = 3;

    int numberOfClicksRequired() const { return clicksRequired_; }
    void setNumberOfClicksRequired(int count) { clicksRequired_ = count; }

    void setEnabled(bool enabled) override;
    void abandonPress() override { tracking_ = false; }
    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void mouseUp(const Event& event) override;

private:
    int clicksRequired_ = 1;
    bool tracking_ = false;
    Point downInWindow_;
};

}  // namespace vlm::appkit
