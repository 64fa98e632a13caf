/*
 * Turns presses, drags and releases of a watched button into the pan's states. The press records
 * where it started in window coordinates. Drags begin the pan once they are far enough from that
 * start and change it afterwards. The release ends it, and reset runs whether or not the pan
 * began. Disabling the recogniser stops the tracking and cancels a pan that is under way.
 */
#include "platform/appkit/pan_gesture_recognizer.h"

#include <cmath>

#include "platform/appkit/view.h"

namespace vlm::appkit {

Point PanGestureRecognizer::translationInView(const View* view) const {
    // The start is kept in window coordinates and converted only now. A null view leaves both
    // points in window coordinates.
    Point start = view ? view->convertPointFromView(startInWindow_, nullptr) : startInWindow_;
    Point now = locationInView(view);
    return Point{now.x - start.x, now.y - start.y};
}

bool PanGestureRecognizer::isRecognizing() const {
    return state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed;
}

void PanGestureRecognizer::setEnabled(bool enabled) {
    GestureRecognizer::setEnabled(enabled);
    // Enabling changes nothing more here. Disabling drops the press, so its later drags and
    // release are ignored.
    if (enabled) return;
    tracking_ = false;
    if (isRecognizing()) {
        setState(GestureRecognizerState::Cancelled);
        reset();
    }
}

void PanGestureRecognizer::mouseDown(const Event& event) {
    if (!watchesButton(event.buttonNumber)) return;
    tracking_ = true;
    startInWindow_ = lastLocationInWindow_ = event.locationInWindow;
}

void PanGestureRecognizer::mouseDragged(const Event& event) {
    if (!tracking_ || !watchesButton(event.buttonNumber)) return;
    lastLocationInWindow_ = event.locationInWindow;
    if (isRecognizing()) {
        setState(GestureRecognizerState::Changed);
        return;
    }
    // For example, a move of (2, 2) is about 2.83 points and does not begin the pan, while (3, 0)
    // reaches kDragThreshold and does.
    double dx = event.locationInWindow.x - startInWindow_.x, dy = event.locationInWindow.y - startInWindow_.y;
    if (std::hypot(dx, dy) >= kDragThreshold) setState(GestureRecognizerState::Began);
}

void PanGestureRecognizer::mouseUp(const Event& event) {
    if (!tracking_ || !watchesButton(event.buttonNumber)) return;
    tracking_ = false;
    lastLocationInWindow_ = event.locationInWindow;
    if (isRecognizing()) setState(GestureRecognizerState::Ended);
    // Reset runs even when the pan never began, so a press released short of the threshold ends
    // quietly.
    reset();
}

}  // namespace vlm::appkit
