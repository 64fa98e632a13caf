/*
 * Recognises a click by following one press: mouseDown starts tracking a watched button, a drag of
 * kDragThreshold points or more drops it, and mouseUp recognises it when the click count suffices.
 */
#include "platform/appkit/click_gesture_recognizer.h"

#include <cmath>

namespace vlm::appkit {

void ClickGestureRecognizer::setEnabled(bool enabled) {
    GestureRecognizer::setEnabled(enabled);
    // Disabling drops a press in progress, so a release that follows a later re-enable is not
    // taken as a click.
    if (!enabled) tracking_ = false;
}

void ClickGestureRecognizer::mouseDown(const Event& event) {
    if (!watchesButton(event.buttonNumber)) return;
    tracking_ = true;
    downInWindow_ = lastLocationInWindow_ = event.locationInWindow;
}

void ClickGestureRecognizer::mouseDragged(const Event& event) {
    if (!tracking_ || !watchesButton(event.buttonNumber)) return;
    double dx = event.locationInWindow.x - downInWindow_.x, dy = event.locationInWindow.y - downInWindow_.y;
    // Moving away turns the press into a drag, which is not a click.
    if (std::hypot(dx, dy) >= kDragThreshold) tracking_ = false;
}

void ClickGestureRecognizer::mouseUp(const Event& event) {
    if (!tracking_ || !watchesButton(event.buttonNumber)) return;
    tracking_ = false;
    lastLocationInWindow_ = event.locationInWindow;
    // Tracking is already cleared here, so a release with too few clicks ends this press without
    // recognising it.
    if (event.clickCount < clicksRequired_) return;
    setState(GestureRecognizerState::Ended);
    reset();
}

}  // namespace vlm::appkit
