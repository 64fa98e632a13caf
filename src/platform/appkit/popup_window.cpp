#include "platform/appkit/popup_window.h"

#include <cairo.h>

#include <atomic>
#include <cmath>

#include "platform/appkit/application.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/surface_limits.h"
#include "platform/appkit/drawing/view_tree_painter.h"
#include "platform/appkit/menu_tracker.h"
#include "platform/appkit/presenter.h"
#include "platform/appkit/window.h"

namespace vlm::appkit {

namespace {
std::atomic<int> nextPopupNumber{1};
}  // namespace

namespace {
// A popup past the size limits is cut from the bottom: its top left is where it was placed.
Rect frameWithinLimits(Rect frame) {
    Size size = clampSurfaceSize(frame.size);
    if (size == frame.size) return frame;
    return Rect{{frame.origin.x, frame.maxY() - size.height}, size};
}

// A popup's pixels lie on its owner's: its top left is a whole number of pixels from the
// owner's surface's, as the screen places both.
Rect onOwnersPixels(Rect frame, const Window* owner) {
    if (!owner) return frame;
    Rect surface = owner->surfaceFrame();
    double x = surface.minX() + std::round(frame.minX() - surface.minX());
    double top = surface.maxY() - std::round(surface.maxY() - frame.maxY());
    return foundation::makeRect(x, top - frame.size.height, frame.size.width, frame.size.height);
}
}  // namespace

std::shared_ptr<PopupWindow> PopupWindow::create(PopupKind kind, const std::shared_ptr<Window>& owner, Rect frame,
                                                 std::shared_ptr<View> contentView) {
    frame = onOwnersPixels(frameWithinLimits(frame), owner.get());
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
    frame = onOwnersPixels(frameWithinLimits(frame), owner().get());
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
    if (!shown_ || !contentView_) return;
    auto keepAlive = self<PopupWindow>();
    if (e.isMouseDown() && kind_ == PopupKind::Popover) {
        // A press in a popover is outside any menu opened over it (unless on its opener).
        auto hit = contentView_->hitTest(e.locationInWindow);
        if (MenuTracker::shared().pressWillGoTo(hit.get())) {
            pointer_.dropPress();
            return;
        }
    }
    pointer_.handle(e, contentView_.get());
}

}  // namespace vlm::appkit
