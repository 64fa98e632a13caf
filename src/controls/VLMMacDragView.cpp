/*
 * Sets up the drag view with a pan recogniser and a middle-click recogniser, and turns their
 * states and the arrow keys into JavaScript events. Each payload carries the translation, the
 * location in the view and the location in the window's content view ("page"), all with y growing
 * downwards. Drag state also drives drawing: the grip repaints when a drag begins or ends and when
 * drags are switched on or off. setUp must run before setDragEnabled, which uses the pan
 * recogniser.
 */
#include "controls/VLMMacDragView.h"

#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/window.h"

namespace vlm::controls {

using appkit::GestureRecognizerState;
using foundation::Dictionary;
using foundation::Point;

void VLMMacDragView::setUp() {
    // A press or drag in the view never moves the window.
    setMouseDownCanMoveWindow(false);
    dragEnabled_ = true;
    keyboardAdjustable_ = false;
    // The recognisers' actions hold the view weakly: the view owns them.
    std::weak_ptr<VLMMacDragView> weak = self<VLMMacDragView>();

    panRecognizer_ = std::make_shared<appkit::PanGestureRecognizer>();
    // Each action is bound to one recogniser, so the cast is to that recogniser's own kind.
    panRecognizer_->setAction([weak](appkit::GestureRecognizer& r) {
        if (auto view = weak.lock()) view->handlePan(static_cast<appkit::PanGestureRecognizer&>(r));
    });
    panRecognizer_->setButtonMask(1);
    addGestureRecognizer(panRecognizer_);

    // This recogniser is not kept in a field. Only handleMiddleClick deals with it.
    auto middleClick = std::make_shared<appkit::ClickGestureRecognizer>();
    middleClick->setAction([weak](appkit::GestureRecognizer& r) {
        if (auto view = weak.lock()) view->handleMiddleClick(static_cast<appkit::ClickGestureRecognizer&>(r));
    });
    middleClick->setButtonMask(4);
    middleClick->setNumberOfClicksRequired(1);
    addGestureRecognizer(middleClick);
}

void VLMMacDragView::setDragEnabled(bool enabled) {
    // The grip repaints only on a real change, since it draws faintly while drags are off.
    if (dragEnabled_ != enabled) setNeedsDisplay();
    dragEnabled_ = enabled;
    // Disabling the recogniser stops new drags from starting.
    panRecognizer_->setEnabled(enabled);
}

void VLMMacDragView::setKeyboardAdjustable(bool adjustable) {
    keyboardAdjustable_ = adjustable;
    // Invalidating the cursor rects makes resetCursorRects run again, so the resize cursor appears
    // or disappears at once.
    if (auto w = window()) w->invalidateCursorRectsForView(this);
}

bool VLMMacDragView::acceptsFirstResponder() const {
    // Keyboard adjustment makes the view focusable, so that keyDown reaches it.
    return keyboardAdjustable_ || react::BasicView::acceptsFirstResponder();
}

void VLMMacDragView::resetCursorRects() {
    react::BasicView::resetCursorRects();
    if (keyboardAdjustable_) addCursorRect(bounds(), appkit::Cursor::ResizeLeftRight);
}

void VLMMacDragView::mouseDown(const appkit::Event& event) {
    // The view takes focus before the press is passed on, so arrow keys work right after a click.
    if (keyboardAdjustable_)
        if (auto w = window()) w->makeFirstResponder(self<appkit::Responder>());
    react::BasicView::mouseDown(event);
}

void VLMMacDragView::keyDown(const appkit::Event& event) {
    // Arrows are consumed only with keyboard adjustment on. Otherwise they, like every other key,
    // go to the base class.
    if (keyboardAdjustable_ && event.keyCode == appkit::kKeyCodeLeftArrow) {
        if (onKeyDecrement_) onKeyDecrement_(Dictionary{});
        return;
    }
    if (keyboardAdjustable_ && event.keyCode == appkit::kKeyCodeRightArrow) {
        if (onKeyIncrement_) onKeyIncrement_(Dictionary{});
        return;
    }
    react::BasicView::keyDown(event);
}

Dictionary VLMMacDragView::payloadForLocation(Point location, Point translation) const {
    bool flipped = isFlipped();
    Point page;
    bool pageFlipped = true;
    auto w = window();
    auto content = w ? w->contentView() : nullptr;
    if (content) {
        page = convertPointToView(location, content.get());
        pageFlipped = content->isFlipped();
        // For an unflipped content view 600 high, a point 100 above the bottom becomes page y 500.
        if (!pageFlipped) page.y = content->bounds().size.height - page.y;
    } else {
        // Without a content view, the point is converted against null and left unflipped.
        page = convertPointToView(location, nullptr);
    }
    // In an unflipped view, y is mirrored. In a view 50 high, location y 10 reports locationY 40,
    // and an upward translation of 15 reports -15.
    return Dictionary{
        {"translationX", translation.x},
        {"translationY", flipped ? translation.y : -translation.y},
        {"locationX", location.x},
        {"locationY", flipped ? location.y : bounds().size.height - location.y},
        {"pageX", page.x},
        {"pageY", page.y},
    };
}

Dictionary VLMMacDragView::payloadForRecognizer(const appkit::PanGestureRecognizer& recognizer) const {
    return payloadForLocation(recognizer.locationInView(this), recognizer.translationInView(this));
}

bool VLMMacDragView::isDragging() const {
    auto state = panRecognizer_->state();
    // Ended, Cancelled, Failed and Possible all count as not dragging.
    return state == GestureRecognizerState::Began || state == GestureRecognizerState::Changed;
}

void VLMMacDragView::drawRect(appkit::GraphicsContext& context, appkit::Rect) {
    appkit::style::paintGrip(context, bounds(), isDragging(), dragEnabled_);
}

void VLMMacDragView::handlePan(appkit::PanGestureRecognizer& recognizer) {
    // The grip lights up while a drag is under way.
    if (recognizer.state() != GestureRecognizerState::Changed) setNeedsDisplay();
    // The payload is built before the switch, even for Possible, where it is then dropped.
    Dictionary payload = payloadForRecognizer(recognizer);
    const react::EventCallback* callback = nullptr;
    switch (recognizer.state()) {
        case GestureRecognizerState::Began: callback = &onDragStart_; break;
        case GestureRecognizerState::Changed: callback = &onDragMove_; break;
        case GestureRecognizerState::Ended: callback = &onDragEnd_; break;
        case GestureRecognizerState::Cancelled:
        // Both Cancelled and Failed report onDragCancel.
        case GestureRecognizerState::Failed: callback = &onDragCancel_; break;
        case GestureRecognizerState::Possible: break;
    }
    // A state with no callback set sends nothing.
    if (callback && *callback) (*callback)(std::move(payload));
}

void VLMMacDragView::handleMiddleClick(appkit::ClickGestureRecognizer& recognizer) {
    // Only a finished click is reported. Its payload has a zero translation, and "button" 2 is
    // added to it.
    if (recognizer.state() != GestureRecognizerState::Ended || !onAuxiliaryClick_) return;
    Dictionary payload = payloadForLocation(recognizer.locationInView(this), Point{0, 0});
    payload.set("button", 2);
    onAuxiliaryClick_(std::move(payload));
}

}  // namespace vlm::controls
