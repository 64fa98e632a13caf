#pragma once

#include <memory>
#include <vector>

#include "platform/appkit/event.h"

namespace vlm::appkit {

class GestureRecognizer;
class View;

// The pointer over one view tree (a window's content or a popup's): a press goes to the
// deepest view under it and its drags and release follow that view; gesture recognisers of
// the view and its ancestors watch the press first, and the first one to recognise it keeps
// it. Movement without a button and the wheel go to the view under the pointer.
class PointerTracking {
public:
    // `e` is located in the root's superview coordinates (the surface's base coordinates).
    void handle(const Event& e, View* root);
    // The view is leaving the tree: a press it holds is forgotten.
    void viewWillLeave(const View* view);
    // A press spent elsewhere (closing a menu): its drags and release reach no view.
    void dropPress() {
        target_.reset();
        recognizers_.clear();
    }

private:
    static void deliver(const Event& e, View& target);
    // Tells the views the pointer entered and left since it was last seen over `hit`.
    void updateHover(const Event& e, const std::shared_ptr<View>& hit);

    std::weak_ptr<View> target_;
    std::vector<std::weak_ptr<View>> hovered_;  // the view under the pointer and its ancestors, innermost first
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
};

}  // namespace vlm::appkit
