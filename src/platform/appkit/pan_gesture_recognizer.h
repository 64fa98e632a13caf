#pragma once

#include "platform/appkit/gesture_recognizer.h"

namespace vlm::appkit {

// Recognises a drag with a watched button: it begins once the pointer has moved
// kDragThreshold points from where the button went down, changes with every later move,
// and ends when the button comes up. A press released before the threshold fails
// silently. Disabling it while it recognises cancels it.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kDragThreshold = 3;

    // The distance moved since the button went down, in the view's coordinates.
    Point translationInView(const View* view) const;

    void setEnabled(bool enabled) override;
    void abandonPress() override { tracking_ = false; }
    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void mouseUp(const Event& event) override;

private:
    bool isRecognizing() const;

    bool tracking_ = false;
    Point startInWindow_;
};

}  // namespace vlm::appkit
