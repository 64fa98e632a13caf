#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/appkit/event.h"
#include "platform/foundation/object.h"

namespace vlm::appkit {

class View;

enum class GestureRecognizerState { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };

// Watches the mouse events that reach its view (and the views inside it) before the view
// gets them, and calls its action as its state moves.
class GestureRecognizer : public foundation::Object {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    void setAction(Action action) { action_ = std::move(action); }
    GestureRecognizerState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    // Bit n set: mouse button n is watched (1 primary, 2 secondary, 4 middle).
    std::uint32_t buttonMask() const { return buttonMask_; }
    void setButtonMask(std::uint32_t mask) { buttonMask_ = mask; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    void attachToView(const std::shared_ptr<View>& view) { view_ = view; }

    // The pointer of the last event seen, in the given view's coordinates.
    Point locationInView(const View* view) const;

    // Fed by the window with the events of a press inside the view, the innermost view's
    // recognisers first. Answers whether the event made it recognise its gesture (begin a
    // continuous one, or end a discrete one); the window then stops feeding the others.
    bool handleEvent(const Event& event);
    // Another recogniser took the press: stop watching it, without a state change.
    virtual void abandonPress() = 0;

    virtual void mouseDown(const Event& event) = 0;
    virtual void mouseDragged(const Event& event) = 0;
    virtual void mouseUp(const Event& event) = 0;

protected:
    bool watchesButton(int buttonNumber) const { return (buttonMask_ >> buttonNumber) & 1u; }
    void setState(GestureRecognizerState state);
    void reset() { state_ = GestureRecognizerState::Possible; }
    Point lastLocationInWindow_;

private:
    Action action_;
    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    bool enabled_ = true;
    std::uint32_t buttonMask_ = 1;
    std::weak_ptr<View> view_;
    bool recognized_ = false;
};

}  // namespace vlm::appkit
