// The text view's insertion point: blinking on a main-queue timer while the view is first
// responder in the key window and the person works, steady once they pause, and steady for
// pictures.
#include <cmath>

#include "platform/appkit/text_view.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/clock.h"

namespace vlm::appkit {

namespace {

// The one caret that may be blinking: the key window's first responder's.
std::weak_ptr<TextView>& blinkingView() {
    static std::weak_ptr<TextView> view;
    return view;
}

}  // namespace

bool TextView::caretMayBlink(bool becomingFirstResponder) const {
    auto w = window();
    return w && w->isKeyWindow() && (becomingFirstResponder || w->firstResponder().get() == this) &&
           selectedRange_.location != kNotFound && selectedRange_.length == 0;
}

void TextView::setNeedsDisplayOfCaret() {
    if (selectedRange_.location == kNotFound || selectedRange_.length > 0) return;
    Rect caret = caretRectForIndex(selectedRange_.location);
    // The caret is stroked one pixel wide around a rounded x, with round ends.
    setNeedsDisplayInRect(foundation::makeRect(std::floor(caret.minX()) - 2, caret.minY() - 1, 5, caret.size.height + 2));
}

void TextView::restartCaretBlink(bool becomingFirstResponder) {
    lastInput_ = foundation::Clock::now();
    if (!caretOn_) {
        caretOn_ = true;
        setNeedsDisplayOfCaret();
    }
    if (blinkTimer_) dispatch::MainQueue::shared().cancelTimer(blinkTimer_);
    blinkTimer_ = 0;
    if (!caretMayBlink(becomingFirstResponder)) return;
    blinkingView() = std::static_pointer_cast<TextView>(shared_from_this());
    scheduleCaretBlink();
}

void TextView::scheduleCaretBlink() {
    std::uint64_t generation = ++blinkGeneration_;
    std::weak_ptr<TextView> weak = std::static_pointer_cast<TextView>(shared_from_this());
    blinkTimer_ = dispatch::MainQueue::shared().asyncAt(std::chrono::steady_clock::now() + kCaretBlinkInterval,
                                                        [weak, generation] {
                                                            auto view = weak.lock();
                                                            if (view && view->blinkGeneration_ == generation)
                                                                view->blinkCaret();
                                                        });
}

void TextView::blinkCaret() {
    blinkTimer_ = 0;
    // A clock that went back counts as a pause too.
    double idle = foundation::Clock::now() - lastInput_;
    if (!caretMayBlink() || !(idle >= 0 && idle < std::chrono::duration<double>(kCaretSteadyAfter).count())) {
        stopCaretBlink();
        return;
    }
    caretOn_ = !caretOn_;
    setNeedsDisplayOfCaret();
    scheduleCaretBlink();
}

void TextView::stopCaretBlink() {
    if (blinkTimer_) dispatch::MainQueue::shared().cancelTimer(blinkTimer_);
    blinkTimer_ = 0;
    ++blinkGeneration_;
    if (!caretOn_) {
        caretOn_ = true;
        setNeedsDisplayOfCaret();
    }
}

bool TextView::showCaretSteadily() {
    auto view = blinkingView().lock();
    if (!view) return false;
    bool wasOff = !view->caretOn_;
    view->stopCaretBlink();
    return wasOff;
}

void TextView::keyDown(const Event& e) {
    interpretKeyEvent(e);
    restartCaretBlink();  // after the key: it may have collapsed a selection to a caret
}

void TextView::windowKeyStatusDidChange() {
    // The selection's colour tells a key window from another one.
    setNeedsDisplay();
    restartCaretBlink();
}

}  // namespace vlm::appkit
