/*
 * Routes one tree's pointer events. Moves and wheel events go straight to the view under the
 * pointer, and moves also update the hover chain. A press fixes a target view and a list of
 * enabled recognisers, innermost first. The press's drags and release go to those recognisers and
 * then to the same target. The release clears both. Targets and recognisers are held weakly, so a
 * view or recogniser that goes away simply stops receiving events.
 */
#include "platform/appkit/pointer_tracking.h"

#include <algorithm>

#include "platform/appkit/gesture_recognizer.h"
#include "platform/appkit/view.h"

namespace vlm::appkit {

void PointerTracking::handle(const Event& e, View* root) {
    if (!e.isMouse() || !root) return;
    // Moves and wheel events belong to no press: they are hit-tested each time and touch neither
    // the target nor the recogniser list.
    if (e.type == EventType::MouseMoved || e.type == EventType::ScrollWheel) {
        auto hit = root->hitTest(e.locationInWindow);
        if (e.type == EventType::MouseMoved) updateHover(e, hit);
        if (hit) {
            if (e.type == EventType::MouseMoved)
                hit->mouseMoved(e);
            else
                hit->scrollWheel(e);
        }
        return;
    }
    // Any button's press, including right and other buttons, starts a new press and replaces the
    // previous target and recognisers.
    if (e.isMouseDown()) {
        auto hit = root->hitTest(e.locationInWindow);
        target_ = hit;
        recognizers_.clear();
        // Walks from the hit view out to the root, so recognisers_ is ordered innermost first.
        for (auto v = hit; v; v = v->superview())
            for (auto& r : v->gestureRecognizers())
                if (r->isEnabled()) recognizers_.push_back(r);
    }
    // The loop iterates over a copy because recognizers_ is replaced inside it once a recogniser
    // claims the press.
    auto tracking = recognizers_;
    for (std::size_t i = 0; i < tracking.size(); ++i) {
        auto r = tracking[i].lock();
        if (!r || !r->isEnabled() || !r->handleEvent(e)) continue;
        // One press, one gesture: the first recogniser to recognise it (the innermost view's,
        // as they are fed from there out) keeps the press, and the others stop watching it.
        for (std::size_t j = 0; j < tracking.size(); ++j)
            if (auto other = tracking[j].lock(); other && j != i) other->abandonPress();
        // From now on only the claiming recogniser sees this press's events.
        recognizers_ = {r};
        break;
    }
    // The target view still gets the event after a recogniser has claimed it.
    if (auto target = target_.lock()) deliver(e, *target);
    if (e.isMouseUp()) {
        target_.reset();
        recognizers_.clear();
    }
}

// For example, with B under the root A before and C under A now, B is told it was exited and C
// that it was entered. Exits run innermost first and entries outermost first.
void PointerTracking::updateHover(const Event& e, const std::shared_ptr<View>& hit) {
    std::vector<std::shared_ptr<View>> now;
    for (auto v = hit; v; v = v->superview()) now.push_back(v);
    std::vector<std::shared_ptr<View>> before;
    for (const auto& weak : hovered_)
        if (auto v = weak.lock()) before.push_back(std::move(v));
    auto contains = [](const std::vector<std::shared_ptr<View>>& list, const std::shared_ptr<View>& v) {
        return std::find(list.begin(), list.end(), v) != list.end();
    };
    // hovered_ is replaced before any callback runs, so the comparison uses only the two lists
    // captured here.
    hovered_.assign(now.begin(), now.end());
    for (const auto& v : before)
        if (!contains(now, v)) v->mouseExited(e);
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (!contains(before, *it)) (*it)->mouseEntered(e);
}

void PointerTracking::viewWillLeave(const View* view) {
    // A target inside the leaving view also counts, so a press held by any of its subviews is
    // forgotten as well.
    if (auto t = target_.lock(); t && t->isDescendantOf(view)) target_.reset();
}

void PointerTracking::deliver(const Event& e, View& target) {
    // Only button events reach the target here; any other type is ignored.
    switch (e.type) {
        case EventType::LeftMouseDown: target.mouseDown(e); break;
        case EventType::LeftMouseDragged: target.mouseDragged(e); break;
        case EventType::LeftMouseUp: target.mouseUp(e); break;
        case EventType::RightMouseDown: target.rightMouseDown(e); break;
        case EventType::RightMouseDragged: target.rightMouseDragged(e); break;
        case EventType::RightMouseUp: target.rightMouseUp(e); break;
        case EventType::OtherMouseDown: target.otherMouseDown(e); break;
        case EventType::OtherMouseDragged: target.otherMouseDragged(e); break;
        case EventType::OtherMouseUp: target.otherMouseUp(e); break;
        default: break;
    }
}

}  // namespace vlm::appkit
