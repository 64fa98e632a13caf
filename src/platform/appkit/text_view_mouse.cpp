// The pointer in a text view: clicks by their count (caret, word, paragraph), Shift
// extending, drags that extend by what their press selected, autoscroll past the visible
// part's top or bottom, and the I-beam.
#include <algorithm>
#include <cmath>

#include "platform/appkit/pasteboard.h"
#include "platform/appkit/scroll_view.h"
#include "platform/appkit/text/word_boundaries.h"
#include "platform/appkit/text_view.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"

namespace vlm::appkit {

namespace {

// A word is looked for in this much of its paragraph on either side of the index, more
// while the word found reaches the window's cut edge.
constexpr std::size_t kWordWindow = 1024;

}  // namespace

// Answers the range of the given granularity that holds index: the whole paragraph, an empty range
// at index, or the word around it. For a word it reads a window of up to 1024 units on each side,
// quadrupling the reach while the word found touches a cut edge; at 5000 in a paragraph spanning
// 0...10000 the first window is 3976...6024.
TextRange TextView::rangeAt(std::size_t index, Granularity granularity) {
    std::size_t start = 0;
    const std::size_t paragraph = storage_->paragraphIndexAt(std::min(index, length()), start);
    const ParagraphText& text = storage_->paragraphAtIndex(paragraph);
    if (granularity == Granularity::Paragraph) return {start, text.size()};  // its break included
    if (granularity == Granularity::Character) return {index, 0};
    const std::size_t end = start + text.contentLength();
    index = std::clamp(index, start, end);
    for (std::size_t reach = kWordWindow;; reach *= 4) {
        std::size_t from = index - start > reach ? index - reach : start;
        std::size_t to = end - index > reach ? index + reach : end;
        WordSpan word = wordAt(storage_->substringWithRange(from, to - from), index - from);
        // A word touching a window edge that is not the paragraph's edge may run on past it, so
        // the window widens; once the window covers the paragraph no edge is cut and the loop
        // ends.
        bool cutBefore = from > start && word.start == 0;
        bool cutAfter = to < end && word.end == to - from;
        if (!cutBefore && !cutAfter) return {from + word.start, word.end - word.start};
    }
}

// Sets up drag_ from the press and selects at once through dragTo, so a plain click places the
// caret even if the pointer never moves.
void TextView::mouseDown(const Event& e) {
    if (!selectable_) return;
    auto self = std::static_pointer_cast<TextView>(shared_from_this());
    if (auto w = window(); w && w->firstResponder() != self) w->makeFirstResponder(self);
    std::size_t index = characterIndexForPoint(convertPointFromView(e.locationInWindow, nullptr));
    goalX_.reset();
    breakUndoCoalescing();
    stopAutoscroll();
    drag_.active = true;
    drag_.granularity = Granularity::Character;
    drag_.origin = {index, 0};
    drag_.windowPoint = e.locationInWindow;
    // A double or triple click takes precedence over Shift, which only changes the origin of a
    // single click.
    if (e.clickCount >= 3)
        drag_.granularity = Granularity::Paragraph;
    else if (e.clickCount == 2)
        drag_.granularity = Granularity::Word;
    else if (e.hasModifier(kShiftKeyMask) && selectedRange_.location != kNotFound)
        drag_.origin = {std::min(anchor_, length()), 0};  // Shift extends from the selection's fixed end
    // The origin becomes the whole word or paragraph pressed, so dragging never selects less than
    // that.
    if (drag_.granularity != Granularity::Character) drag_.origin = rangeAt(index, drag_.granularity);
    dragTo(e.locationInWindow);
    restartCaretBlink();
}

void TextView::mouseDragged(const Event& e) {
    if (!selectable_ || !drag_.active) return;
    drag_.windowPoint = e.locationInWindow;
    dragTo(e.locationInWindow);
}

void TextView::mouseUp(const Event& e) {
    if (!selectable_ || !drag_.active) return;
    dragTo(e.locationInWindow);
    drag_.active = false;
    stopAutoscroll();
    // The selection is offered as the primary selection only on release, not on every drag step.
    offerPrimarySelection();
}

void TextView::offerPrimarySelection() {
    TextRange sel = effectiveSelection();
    if (sel.length > 0) Pasteboard::primarySelection().setString(storage_->substringWithRange(sel.location, sel.length));
}

void TextView::otherMouseDown(const Event& e) {
    // Only the middle button pastes, and only into an editable view; other buttons go to View.
    if (e.buttonNumber != 2 || !editable_) {
        View::otherMouseDown(e);
        return;
    }
    auto self = std::static_pointer_cast<TextView>(shared_from_this());
    if (auto w = window(); w && w->firstResponder() != self) w->makeFirstResponder(self);
    std::size_t index = characterIndexForPoint(convertPointFromView(e.locationInWindow, nullptr));
    setSelectedRange({index, 0});
    restartCaretBlink();
    // The text may come later, from another application: it goes where the click was.
    std::weak_ptr<TextView> weak = self;
    Pasteboard::primarySelection().readString([weak, index](std::optional<std::u16string> text) {
        auto view = weak.lock();
        // The view may be gone or its text changed by the time the text arrives, so the index is
        // checked against the current length.
        if (!view || !text || text->empty() || !view->editable_ || index > view->length()) return;
        view->breakUndoCoalescing();
        view->editAsUser({index, 0}, *text, Coalescing::None);
    });
}

void TextView::dragTo(Point windowPoint) {
    if (auto clip = std::dynamic_pointer_cast<ClipView>(superview())) {
        // Past the visible part's top or bottom the text scrolls towards the pointer, and goes
        // on scrolling on a timer while the pointer stays there.
        Point p = convertPointFromView(windowPoint, nullptr);
        double top = clip->bounds().origin.y - frame().origin.y;
        double bottom = top + clip->bounds().size.height;
        // past is the signed distance beyond the visible part: with top 100, visible height 300
        // and the pointer at y 450 it is 50; inside the visible part it is 0.
        double past = p.y < top ? p.y - top : p.y > bottom ? p.y - bottom : 0;
        double range = std::max(0.0, frame().size.height - clip->bounds().size.height);
        // The step is limited to kMaxAutoscrollStep and the result kept within the scrollable
        // range, from 0 to the frame height minus the visible height.
        double y = std::clamp(top + std::clamp(past, -kMaxAutoscrollStep, kMaxAutoscrollStep), 0.0, range);
        if (y != top) clip->scrollToPoint(Point{clip->bounds().origin.x, frame().origin.y + y});
        // Scrolling stops when the pointer is back inside or the text can scroll no further that
        // way.
        if (past == 0 || y == top) {
            stopAutoscroll();
        } else if (!drag_.autoscrollTimer) {
            std::weak_ptr<TextView> weak = std::static_pointer_cast<TextView>(shared_from_this());
            // The generation ties the callback to this timer, so a cancelled or replaced timer's
            // callback does nothing; the callback clears the timer and calls dragTo, which arms a
            // new one while the pointer stays past the edge.
            std::uint64_t generation = ++drag_.autoscrollGeneration;
            drag_.autoscrollTimer =
                dispatch::MainQueue::shared().asyncAt(std::chrono::steady_clock::now() + kAutoscrollInterval, [weak, generation] {
                    auto self = weak.lock();
                    if (!self || !self->drag_.autoscrollTimer || self->drag_.autoscrollGeneration != generation) return;
                    self->drag_.autoscrollTimer = 0;
                    if (self->drag_.active) self->dragTo(self->drag_.windowPoint);
                });
        }
    }
    std::size_t index = characterIndexForPoint(convertPointFromView(windowPoint, nullptr));
    TextRange at = rangeAt(index, drag_.granularity);
    TextRange origin = drag_.origin;
    std::size_t originEnd = origin.location + origin.length;
    // The selection runs from the pointer's range to the far end of the origin, anchored at the
    // end away from the pointer: origin {10,5} with the pointer's word at {30,4} gives {10,24}
    // anchored at 10; at {2,3} it gives {2,13} anchored at 15.
    if (at.location < origin.location) {
        selectedRange_ = {at.location, originEnd - at.location};
        anchor_ = originEnd;
    } else {
        std::size_t end = std::max(at.location + at.length, originEnd);
        selectedRange_ = {origin.location, end - origin.location};
        anchor_ = origin.location;
    }
    setNeedsDisplay();
}

void TextView::stopAutoscroll() {
    if (drag_.autoscrollTimer) dispatch::MainQueue::shared().cancelTimer(drag_.autoscrollTimer);
    drag_.autoscrollTimer = 0;
}

void TextView::resetCursorRects() {
    View::resetCursorRects();
    if (selectable_) addCursorRect(bounds(), Cursor::IBeam);
}

}  // namespace vlm::appkit
