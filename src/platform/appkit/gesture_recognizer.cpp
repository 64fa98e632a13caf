#include "platform/appkit/gesture_recognizer.h"

#include "platform/appkit/view.h"

namespace vlm::appkit {

void GestureRecognizer::setEnabled(bool enabled) { enabled_ = enabled; }

Point GestureRecognizer::locationInView(const View* view) const {
    return view ? view->convertPointFromView(lastLocationInWindow_, nullptr) : lastLocationInWindow_;
}

void GestureRecognizer::setState(GestureRecognizerState state) {
    state_ = state;
    if (action_) action_(*this);
}

}  // namespace vlm::appkit
