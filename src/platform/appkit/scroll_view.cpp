/*
 * Scrolls a document view inside a clip view and paints a vertical scroller along the scroll
 * view's right edge. The clip view reports each bounds-origin change and each frame change of a
 * subview to its ScrollView, which repaints only the scroller track. Position is kept as an offset
 * from the document's top, from 0 to maxVerticalOffset, so flipped and unflipped documents share
 * the wheel, knob and drag code. A press on the track sets knobGrab_, which sends later drags to
 * the knob until the mouse goes up.
 */
#include "platform/appkit/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/palette.h"
#include "platform/appkit/drawing/style_painter.h"

namespace vlm::appkit {

// Follows the document's flipping, so document coordinates map straight through. With no document,
// the clip view is unflipped.
bool ClipView::isFlipped() const {
    auto doc = documentView();
    return doc && doc->isFlipped();
}

void ClipView::setBoundsOrigin(Point origin) {
    // Compared before the base call, so setting the same origin again does not repaint the
    // scroller.
    bool moved = bounds().origin != origin;
    View::setBoundsOrigin(origin);
    if (!moved) return;
    if (auto scroll = std::dynamic_pointer_cast<ScrollView>(superview())) scroll->reflectScrolledClipView(*this);
}

void ClipView::invalidateSubviewFrame(const View& subview) {
    View::invalidateSubviewFrame(subview);
    if (auto scroll = std::dynamic_pointer_cast<ScrollView>(superview())) scroll->reflectScrolledClipView(*this);
}

std::shared_ptr<ScrollView> ScrollView::create(Rect frame) {
    auto view = std::make_shared<ScrollView>(frame);
    view->ensureClipView();
    return view;
}

ScrollView::ScrollView(Rect frame) : View(frame) {}

// Created lazily by both create and setDocumentView. It is added before tile so that tile can size
// it at once.
void ScrollView::ensureClipView() {
    if (clipView_) return;
    clipView_ = std::make_shared<ClipView>();
    addSubview(clipView_);
    tile();
}

void ScrollView::setDocumentView(const std::shared_ptr<View>& view) {
    ensureClipView();
    // Iterates a copy because removeFromSuperview changes the clip view's subview list.
    for (auto& old : std::vector<std::shared_ptr<View>>(clipView_->subviews())) old->removeFromSuperview();
    if (view) clipView_->addSubview(view);
}

void ScrollView::tile() {
    if (!clipView_) return;
    Size size = frame().size;
    double width = std::max(0.0, size.width - (hasVerticalScroller_ ? kScrollerWidth : 0));
    double height = std::max(0.0, size.height - (hasHorizontalScroller_ ? kScrollerWidth : 0));
    // The origin is saved and put back, so resizing the clip view keeps the scroll position.
    Point origin = clipView_->bounds().origin;
    clipView_->setFrame(foundation::makeRect(0, 0, width, height));
    clipView_->setBoundsOrigin(origin);
}

void ScrollView::setFrame(Rect frame) {
    View::setFrame(frame);
    tile();
}

void ScrollView::setHasVerticalScroller(bool on) {
    if (hasVerticalScroller_ != on) setNeedsDisplay();
    hasVerticalScroller_ = on;
}

void ScrollView::setDrawsBackground(bool on) {
    if (drawsBackground_ != on) setNeedsDisplay();
    drawsBackground_ = on;
}

void ScrollView::setBorderType(BorderType type) {
    if (borderType_ != type) setNeedsDisplay();
    borderType_ = type;
}

void ScrollView::reflectScrolledClipView(ClipView& clipView) {
    if (&clipView != clipView_.get() || !hasVerticalScroller_) return;
    setNeedsDisplayInRect(verticalScrollerRect());
}

Rect ScrollView::verticalScrollerRect() const {
    if (!hasVerticalScroller_ || !clipView_) return {};
    Rect b = bounds();
    double height = std::max(0.0, b.size.height - (hasHorizontalScroller_ ? kScrollerWidth : 0));
    // The view is not flipped: the track runs down from the top, above a horizontal scroller.
    return foundation::makeRect(b.maxX() - kScrollerWidth, b.maxY() - height, kScrollerWidth, height);
}

double ScrollView::maxVerticalOffset() const {
    auto document = documentView();
    if (!document || !clipView_) return 0;
    return std::max(0.0, document->frame().size.height - clipView_->bounds().size.height);
}

double ScrollView::offsetFromTop() const {
    auto document = documentView();
    if (!document || !clipView_) return 0;
    // A flipped document's origin is its top; an unflipped one's counts from the bottom.
    double y = clipView_->bounds().origin.y - document->frame().origin.y;
    // For example, a 500 high document in a 200 high clip view gives a range of 300. An unflipped
    // document scrolled to y=300 is at its top, so the offset is 300-300=0.
    return std::clamp(document->isFlipped() ? y : maxVerticalOffset() - y, 0.0, maxVerticalOffset());
}

void ScrollView::scrollToOffsetFromTop(double fromTop) {
    auto document = documentView();
    if (!document || !clipView_) return;
    double range = maxVerticalOffset();
    fromTop = std::clamp(fromTop, 0.0, range);
    // The inverse of offsetFromTop: an unflipped document needs the origin counted up from the
    // bottom.
    double y = document->isFlipped() ? fromTop : range - fromTop;
    clipView_->scrollToPoint(Point{clipView_->bounds().origin.x, document->frame().origin.y + y});
}

Rect ScrollView::verticalKnobRect() const {
    Rect track = verticalScrollerRect();
    auto document = documentView();
    double range = maxVerticalOffset();
    if (track.isEmpty() || !document || range <= 0) return {};
    double docHeight = document->frame().size.height;
    double visible = clipView_->bounds().size.height;
    double shortest = std::min(style::kScrollerKnobMinLength, track.size.height);
    // The knob's length follows the visible fraction but is never shorter than the style minimum,
    // unless the track itself is shorter. A 200 track over a 500 document in a 200 view gives 80.
    double length = std::clamp(track.size.height * visible / docHeight, shortest, track.size.height);
    // Measured down from the track's top, spread over the travel left once the knob's length is
    // taken out.
    double top = (track.size.height - length) * offsetFromTop() / range;
    return foundation::makeRect(track.minX(), track.maxY() - top - length, track.size.width, length);
}

void ScrollView::scrollWheel(const Event& event) {
    // With nothing to scroll or no vertical motion, the event goes to View's handling, which
    // passes it along the responder chain.
    if (maxVerticalOffset() <= 0 || event.deltaY == 0) {
        View::scrollWheel(event);
        return;
    }
    // Positive deltas move the view down the document.
    scrollToOffsetFromTop(offsetFromTop() + event.deltaY);
}

void ScrollView::dragKnobTo(double knobTop) {
    Rect track = verticalScrollerRect();
    Rect knob = verticalKnobRect();
    double travel = track.size.height - knob.size.height;
    // Travel is how far the knob's top can move. With no knob or no travel, there is nothing to
    // drag.
    if (knob.isEmpty() || travel <= 0) return;
    // The view is not flipped: the knob's top is its maxY, the track's top its maxY.
    scrollToOffsetFromTop((track.maxY() - knobTop) / travel * maxVerticalOffset());
}

void ScrollView::mouseDown(const Event& event) {
    Point p = convertPointFromView(event.locationInWindow, nullptr);
    Rect knob = verticalKnobRect();
    if (knob.isEmpty() || !verticalScrollerRect().contains(p)) {
        View::mouseDown(event);
        return;
    }
    if (!knob.contains(p)) {
        // A press on the track outside the knob first jumps the knob to centre on the pointer,
        // then starts a drag from there.
        dragKnobTo(p.y + knob.size.height / 2);
        knob = verticalKnobRect();
    }
    // Remembers how far below the knob's top the press fell, so the drag keeps the same grip.
    knobGrab_ = knob.maxY() - p.y;
}

void ScrollView::mouseDragged(const Event& event) {
    if (!knobGrab_) {
        View::mouseDragged(event);
        return;
    }
    dragKnobTo(convertPointFromView(event.locationInWindow, nullptr).y + *knobGrab_);
}

void ScrollView::mouseUp(const Event& event) {
    if (!knobGrab_) {
        View::mouseUp(event);
        return;
    }
    // Clearing the grab sends later drags back to the default handling.
    knobGrab_.reset();
}

void ScrollView::drawRect(GraphicsContext& context, Rect) {
    Rect b = bounds();
    if (drawsBackground_) context.fillRect(b, *paletteColor("controlBackgroundColor"));
    // The border is a square outline, with corner radius 0, in the separator colour.
    if (borderType_ != BorderType::None) context.strokeRoundedRect(b, 0, *paletteColor("separatorColor"));
    Rect track = verticalScrollerRect();
    if (!track.isEmpty()) style::paintScroller(context, track, verticalKnobRect());
}

}  // namespace vlm::appkit
