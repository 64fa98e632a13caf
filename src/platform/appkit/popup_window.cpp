#include "platform/appkit/popup_window.h"

#include <cairo.h>

#include <atomic>
#include <cmath>

#include "platform/appkit/application.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/view_tree_painter.h"
#include "platform/appkit/menu_tracker.h"
#include "platform/appkit/presenter.h"
#include "platform/appkit/window.h"

namespace vlm::appkit {

namespace {
std::atomic<int> nextPopupNumber{1};
}  // namespace

std::shared_ptr<PopupWindow> PopupWindow::create(PopupKind kind, const std::shared_ptr<Window>& owner, Rect frame,
                                                 std::shared_ptr<View> contentView) {
    auto popup = std::make_shared<PopupWindow>(kind, frame);
    popup->owner_ = owner;
    popup->contentView_ = std::move(contentView);
    if (popup->contentView_) {
        popup->contentView_->removeFromSuperview();
        popup->contentView_->setFrame(Rect{{0, 0}, frame.size});
        popup->contentView_->setWindowRecursively(owner);
    }
    return popup;
}

PopupWindow::PopupWindow(PopupKind kind, Rect frame) : kind_(kind), popupNumber_(nextPopupNumber++), frame_(frame) {}

PopupWindow::~PopupWindow() = default;

void PopupWindow::setFrame(Rect frame) {
    if (frame == frame_) return;
    bool resized = frame.size != frame_.size;
    frame_ = frame;
    if (resized) {
        if (contentView_) contentView_->setFrame(Rect{{0, 0}, frame.size});
        invalidate(Rect{{0, 0}, frame.size});
    }
    if (shown_)
        if (auto* presenter = currentPresenter()) presenter->popupChanged(*this, PopupChange::Frame);
}

void PopupWindow::show() {
    auto window = owner();
    if (shown_ || closed_ || !window) return;
    shown_ = true;
    window->addPopup(self<PopupWindow>());
    invalidate(Rect{{0, 0}, frame_.size});
    if (auto* presenter = currentPresenter()) presenter->popupChanged(*this, PopupChange::Shown);
}

void PopupWindow::close() {
    if (closed_) return;
    closed_ = true;
    bool wasShown = shown_;
    shown_ = false;
    auto keepAlive = self<PopupWindow>();
    if (auto window = owner()) {
        window->removePopup(this);
        // The pixels under the popup belong to the window again.
        window->setNeedsDisplay();
    }
    if (contentView_) contentView_->setWindowRecursively(nullptr);
    if (wasShown)
        if (auto* presenter = currentPresenter()) presenter->popupChanged(*this, PopupChange::Closed);
}

void PopupWindow::invalidate(Rect rect) {
    backing_.setSize(static_cast<int>(std::ceil(frame_.size.width)), static_cast<int>(std::ceil(frame_.size.height)));
    // Base coordinates grow upwards from the bottom left; pixels downwards from the top.
    backing_.invalidate(foundation::makeRect(rect.minX(), frame_.size.height - rect.maxY(), rect.size.width,
                                             rect.size.height));
    if (auto window = owner(); window && shown_) window->popupNeedsDisplay();
}

std::vector<Rect> PopupWindow::displayIfNeeded() {
    backing_.setSize(static_cast<int>(std::ceil(frame_.size.width)), static_cast<int>(std::ceil(frame_.size.height)));
    std::vector<Rect> painted;
    if (!contentView_) return painted;
    contentView_->layoutSubtreeIfNeeded();
    Application::shared().effectiveAppearance()->performAsCurrentDrawingAppearance([&] {
        painted = backing_.display([this](GraphicsContext& context) {
            // Clear to transparent: a popup's shape (a bubble, a shadow) need not be square.
            cairo_t* cr = context.cairo();
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_restore(cr);
            GraphicsStateGuard guard(context);
            context.flipWithinHeight(frame_.size.height);
            paintViewTree(context, *contentView_, false);
        });
    });
    return painted;
}

void PopupWindow::sendEvent(const Event& e) {
    if (!shown_ || !contentView_ || !e.isMouse()) return;
    bool down = e.type == EventType::LeftMouseDown || e.type == EventType::RightMouseDown ||
                e.type == EventType::OtherMouseDown;
    bool up = e.type == EventType::LeftMouseUp || e.type == EventType::RightMouseUp || e.type == EventType::OtherMouseUp;
    auto keepAlive = self<PopupWindow>();
    if (e.type == EventType::MouseMoved || e.type == EventType::ScrollWheel) {
        auto hit = contentView_->hitTest(e.locationInWindow);
        if (!hit) return;
        if (e.type == EventType::MouseMoved)
            hit->mouseMoved(e);
        else
            hit->scrollWheel(e);
        return;
    }
    if (down) {
        auto hit = contentView_->hitTest(e.locationInWindow);
        // A press in a popover is outside any menu opened over it (unless on its opener).
        if (kind_ == PopupKind::Popover) MenuTracker::shared().pressWillGoTo(hit.get());
        mouseTarget_ = hit;
        trackingRecognizers_.clear();
        for (auto v = hit; v; v = v->superview())
            for (auto& r : v->gestureRecognizers())
                if (r->isEnabled()) trackingRecognizers_.push_back(r);
    }
    for (auto& weak : std::vector<std::weak_ptr<GestureRecognizer>>(trackingRecognizers_)) {
        auto r = weak.lock();
        if (!r || !r->isEnabled()) continue;
        if (down)
            r->mouseDown(e);
        else if (up)
            r->mouseUp(e);
        else
            r->mouseDragged(e);
    }
    if (auto target = mouseTarget_.lock()) {
        switch (e.type) {
            case EventType::LeftMouseDown: target->mouseDown(e); break;
            case EventType::LeftMouseDragged: target->mouseDragged(e); break;
            case EventType::LeftMouseUp: target->mouseUp(e); break;
            case EventType::RightMouseDown: target->rightMouseDown(e); break;
            case EventType::RightMouseDragged: target->rightMouseDragged(e); break;
            case EventType::RightMouseUp: target->rightMouseUp(e); break;
            case EventType::OtherMouseDown: target->otherMouseDown(e); break;
            case EventType::OtherMouseDragged: target->otherMouseDragged(e); break;
            case EventType::OtherMouseUp: target->otherMouseUp(e); break;
            default: break;
        }
    }
    if (up) {
        mouseTarget_.reset();
        trackingRecognizers_.clear();
    }
}

}  // namespace vlm::appkit
