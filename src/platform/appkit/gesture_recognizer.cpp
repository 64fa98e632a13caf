/*
 * Sends each mouse event of a press to the subclass's down, drag or up handler and reports whether
 * the gesture was recognised. recognized_ is cleared for each event and is set only when the
 * handler calls setState with Began or Ended during that event.
 */
#include "platform/appkit/gesture_recognizer.h"

#include "platform/appkit/view.h"

namespace vlm::appkit {

void GestureRecognizer::setEnabled(bool enabled) { enabled_ = enabled; }

Point GestureRecognizer::locationInView(const View* view) const {
    // A null view means window base coordinates, and the location is returned unchanged.
    return view ? view->convertPointFromView(lastLocationInWindow_, nullptr) : lastLocationInWindow_;
}

bool GestureRecognizer::handleEvent(const Event& event) {
    recognized_ = false;
    switch (event.type) {
        case EventType::LeftMouseDown:
        case EventType::RightMouseDown:
        case EventType::OtherMouseDown: mouseDown(event); break;
        case EventType::LeftMouseUp:
        case EventType::RightMouseUp:
        case EventType::OtherMouseUp: mouseUp(event); break;
        case EventType::LeftMouseDragged:
        case EventType::RightMouseDragged:
        case EventType::OtherMouseDragged: mouseDragged(event); break;
        default: break;
    }
    return recognized_;
}

void GestureRecognizer::setState(GestureRecognizerState state) {
    state_ = state;
    if (state == GestureRecognizerState::Began || state == GestureRecognizerState::Ended) recognized_ = true;
    // The action runs on every state change, including Changed, Cancelled and Failed.
    if (action_) action_(*this);
}

}  // namespace vlm::appkit
