/*
 * Implements a multi-line text view over a TextStorage, a LayoutManager and a TextContainer, which
 * the constructor chains together. The container's width follows the frame less the insets. User
 * edits go through editAsUser: it asks the delegate, replaces the characters, records an undo step
 * (merging consecutive typing), moves the caret, repaints the damaged band and tells the delegate.
 * undo and redo move steps between two stacks. The selection is selectedRange_ plus anchor_, which
 * selectTo extends from; kNotFound as its location means no selection. drawRect walks the line
 * fragments in the dirty rectangle and paints the selection, text and caret of each.
 */
#include "platform/appkit/text_view.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/palette.h"
#include "platform/appkit/text/paragraph_breaks.h"
#include "platform/appkit/pasteboard.h"
#include "platform/appkit/scroll_view.h"
#include "platform/appkit/text/bidi_runs.h"
#include "platform/appkit/window.h"
#include "platform/foundation/clock.h"

namespace vlm::appkit {

namespace {

// The checking choices a new text view starts with; the base toggles change them.
struct CheckingDefaults {
    bool automaticSpellingCorrection = false;
    bool continuousSpellChecking = false;
    bool grammarChecking = false;
};

CheckingDefaults& checkingDefaults() {
    // Made on first use and shared by the whole process; each toggle writes here, so views created
    // later start with the latest choices.
    static CheckingDefaults defaults;
    return defaults;
}

// A high surrogate followed by a low one forms one character, which indexBefore and indexAfter
// keep whole.
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The range between two indices given in either order: spanning(7, 3) is location 3, length 4.
TextRange spanning(std::size_t a, std::size_t b) { return {std::min(a, b), std::max(a, b) - std::min(a, b)}; }

}  // namespace

std::shared_ptr<TextView> TextView::create(Rect frame) { return std::make_shared<TextView>(frame); }

TextView::TextView(Rect frame)
    : View(frame),
      storage_(std::make_shared<TextStorage>()),
      layoutManager_(std::make_shared<LayoutManager>()),
      container_(std::make_shared<TextContainer>(Size{frame.size.width, foundation::kUnbounded})),
      automaticSpellingCorrection_(checkingDefaults().automaticSpellingCorrection),
      continuousSpellChecking_(checkingDefaults().continuousSpellChecking),
      grammarChecking_(checkingDefaults().grammarChecking) {
    // Links storage to layout manager to container. The container starts as wide as the frame with
    // unbounded height, then follows the view's width.
    storage_->addLayoutManager(layoutManager_);
    layoutManager_->addTextContainer(container_);
    container_->setWidthTracksTextView(true);
}

TextView::~TextView() = default;

void TextView::setFrame(Rect frame) {
    View::setFrame(frame);
    applyContainerWidth();
    // A text that got shorter is not left scrolled past its end.
    if (auto clip = std::dynamic_pointer_cast<ClipView>(superview())) {
        Point origin = clip->bounds().origin;
        // range is how far the clip view may scroll, and origin.y - frame.origin.y is how far it
        // has scrolled. With a 200-high clip view, text shrinking from 500 to 250 lowers the range
        // from 300 to 50, so a scroll of 280 comes back to 50.
        double range = std::max(0.0, frame.size.height - clip->bounds().size.height);
        if (origin.y - frame.origin.y > range) clip->scrollToPoint(Point{origin.x, frame.origin.y + range});
    }
}

void TextView::setTextContainerInset(Size inset) {
    textContainerInset_ = inset;
    setNeedsDisplay();
    applyContainerWidth();
}

void TextView::applyContainerWidth() {
    // Only a container that tracks the view is resized, to the frame less the inset on both sides,
    // never below zero.
    if (!container_->widthTracksTextView()) return;
    double width = std::max(0.0, frame().size.width - 2 * textContainerInset_.width);
    Size size = container_->size();
    // An unchanged width skips relayout.
    if (size.width == width) return;
    container_->setSize(Size{width, size.height});
    layoutManager_->textContainerChangedGeometry(*container_);
}

void TextView::setString(std::u16string_view text) {
    // Text set from code keeps the current font, puts the caret at the end and drops the undo
    // history; the delegate is not told.
    storage_->setAttributedString(text, storage_->font());
    selectedRange_ = {text.size(), 0};
    anchor_ = text.size();
    setNeedsDisplay();
    undoSteps_.clear();
    redoSteps_.clear();
    coalescing_ = Coalescing::None;
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    // Editable implies selectable, and setSelectable(false) clears editable, so these setters
    // never leave a view editable but unselectable.
    if (editable) selectable_ = true;
    if (auto w = window()) w->invalidateCursorRectsForView(this);
}

void TextView::setSelectable(bool selectable) {
    selectable_ = selectable;
    if (!selectable) editable_ = false;
    if (auto w = window()) w->invalidateCursorRectsForView(this);
}

void TextView::setSelectedRange(TextRange range) {
    // Undo coalescing ends before the selection moves.
    breakUndoCoalescing();
    setNeedsDisplay();
    if (range.location == kNotFound) {
        selectedRange_ = {kNotFound, 0};
        return;
    }
    std::size_t n = length();
    std::size_t location = std::min(range.location, n);
    // Clamped to the text: with length 10, a range of {8, 5} becomes {8, 2}, and a location past
    // the end becomes a caret at the end.
    selectedRange_ = {location, std::min(range.length, n - location)};
    anchor_ = location;
}

TextRange TextView::effectiveSelection() const {
    // No selection acts as a caret at the end. The stored range is clamped again in case the text
    // has shrunk since it was set.
    if (selectedRange_.location == kNotFound) return {length(), 0};
    std::size_t n = length();
    std::size_t location = std::min(selectedRange_.location, n);
    return {location, std::min(selectedRange_.length, n - location)};
}

void TextView::setAllowsUndo(bool on) {
    allowsUndo_ = on;
    // Turning undo off drops both histories.
    if (!on) {
        undoSteps_.clear();
        redoSteps_.clear();
    }
}

std::size_t TextView::indexBefore(std::size_t index) const {
    // Steps back over a surrogate pair or a CR LF as one unit: if "\r\n" sits at 3 and 4, index 5
    // gives 3. Index 0 stays 0.
    if (index == 0) return 0;
    char16_t c = storage_->characterAtIndex(index - 1);
    if (index >= 2) {
        char16_t b = storage_->characterAtIndex(index - 2);
        if ((isLowSurrogate(c) && isHighSurrogate(b)) || (c == u'\n' && b == u'\r')) return index - 2;
    }
    return index - 1;
}

std::size_t TextView::indexAfter(std::size_t index) const {
    std::size_t n = length();
    // Indices at or past the end give the length; a pair starting at the index is stepped over
    // whole.
    if (index >= n) return n;
    char16_t c = storage_->characterAtIndex(index);
    if (index + 1 < n) {
        char16_t d = storage_->characterAtIndex(index + 1);
        if ((isHighSurrogate(c) && isLowSurrogate(d)) || (c == u'\r' && d == u'\n')) return index + 2;
    }
    return index + 1;
}

void TextView::didChangeText() {
    if (auto d = delegate()) d->textDidChange(*this);
}

bool TextView::replaceRangeAsUser(TextRange range, const std::u16string& replacement) {
    return editAsUser(range, replacement, Coalescing::None);
}

bool TextView::editAsUser(TextRange range, const std::u16string& replacement, Coalescing kind) {
    if (!editable_) return false;
    std::size_t n = length();
    // A range outside the text is refused and nothing changes; false always means no edit was
    // made.
    if (range.location > n || range.length > n - range.location) return false;
    if (auto d = delegate(); d && !d->textShouldChangeTextInRange(*this, range, replacement)) return false;
    // The delegate may have changed the text; the range must still lie inside it.
    n = length();
    if (range.location > n || range.length > n - range.location) return false;
    std::u16string removed =
        range.length > 0 && allowsUndo_ ? storage_->substringWithRange(range.location, range.length) : std::u16string();
    // The damage and the used height are measured before the change, so the lines the old text
    // covered are repainted too.
    Rect before = damageBand(range.location, range.location + range.length);
    double heightBefore = layoutManager_->usedRectForTextContainer(*container_).size.height;
    storage_->replaceCharactersInRange(range.location, range.length, replacement);
    recordUndo(range, std::move(removed), replacement, kind);
    // The caret lands after the inserted text: replacing {4, 3} with "xy" leaves it at 6.
    selectedRange_ = {range.location + replacement.size(), 0};
    anchor_ = selectedRange_.location;
    // Only the paragraphs the edit touched are repainted, unless lines came or went: then
    // everything below the edit moves.
    Rect damaged = foundation::unionRect(before, damageBand(range.location, selectedRange_.location));
    if (layoutManager_->usedRectForTextContainer(*container_).size.height != heightBefore)
        damaged = foundation::makeRect(0, damaged.minY(), bounds().size.width, std::max(0.0, bounds().maxY() - damaged.minY()));
    setNeedsDisplayInRect(damaged);
    // The goal x is forgotten, since the caret moved by an edit rather than by vertical movement.
    goalX_.reset();
    restartCaretBlink();
    didChangeText();
    scrollRangeToVisible(selectedRange_);
    return true;
}

Rect TextView::damageBand(std::size_t from, std::size_t to) {
    Size inset = textContainerInset_;
    Rect band = layoutManager_->paragraphBandForCharacterIndex(*container_, from);
    if (to != from) band = foundation::unionRect(band, layoutManager_->paragraphBandForCharacterIndex(*container_, to));
    // Full width of the view: the selection and the caret may reach into the insets. Whole
    // pixels and a little more: glyphs may reach past their line box by a pixel or so.
    constexpr double kInkOverhang = 2;
    // For a band from 10.3 to 24.6 with an inset height of 5, top is 13 and bottom is 32.
    double top = std::floor(band.minY() + inset.height) - kInkOverhang;
    double bottom = std::ceil(band.maxY() + inset.height) + kInkOverhang;
    return foundation::makeRect(0, top, bounds().size.width, bottom - top);
}

void TextView::recordUndo(TextRange range, std::u16string removed, const std::u16string& replacement,
                          Coalescing kind) {
    if (!allowsUndo_) return;
    // Any new edit clears the redo history.
    redoSteps_.clear();
    double now = foundation::Clock::now();
    // A clock that went backwards counts as a pause too.
    bool paused = !(now >= lastTypingTime_ && now - lastTypingTime_ < kTypingPauseSeconds);
    // Only typing sets the timer, so a pause is measured from the last typed edit.
    if (kind == Coalescing::Typing) lastTypingTime_ = now;
    if (kind == Coalescing::Typing && coalescing_ == Coalescing::Typing && !paused && !undoSteps_.empty()) {
        // The step stands for `inserted` at [location, end) where `removed` was. An edit that
        // touches that span joins it: what it takes from outside the span joins `removed`,
        // what it takes from inside comes out of `inserted`.
        UndoStep& step = undoSteps_.back();
        std::size_t end = step.location + step.inserted.size();
        std::size_t editEnd = range.location + range.length;
        if (editEnd >= step.location && range.location <= end) {
            // before and after count the edit's units outside the step's span; they come from the
            // front and back of removed and join the step's own removed text.
            std::size_t before = step.location > range.location ? step.location - range.location : 0;
            std::size_t after = editEnd > end ? editEnd - end : 0;
            if (after > 0) step.removed.append(removed, removed.size() - after, after);
            if (before > 0) step.removed.insert(0, removed, 0, before);
            // keepFront and tail bound the overlap with inserted, relative to step.location, which
            // the new text replaces. For a step at 10 holding "abc", typing at 13 makes it "abcd",
            // while a backspace over {12, 1} makes it "ab".
            std::size_t keepFront = range.location > step.location ? range.location - step.location : 0;
            std::size_t tail = std::min(editEnd, end) - step.location;
            step.inserted.replace(keepFront, tail - keepFront, replacement);
            // Deleting {9, 1} just before the span moves the step to 9, with the deleted unit put
            // at the front of removed.
            step.location = std::min(step.location, range.location);
            if (step.removed.empty() && step.inserted.empty()) {
                // Typed and deleted again: nothing left to undo.
                undoSteps_.pop_back();
                coalescing_ = Coalescing::None;
            }
            return;
        }
    }
    // Otherwise a new step begins; coalescing_ records its kind, so only a typing step can be
    // joined by the next edit.
    undoSteps_.push_back({range.location, std::move(removed), replacement});
    coalescing_ = kind;
}

bool TextView::applyUndoStep(std::vector<UndoStep>& from, std::vector<UndoStep>& to) {
    if (from.empty() || !editable_) return false;
    UndoStep step = from.back();
    // The step's inserted text sits at its location. Putting removed back undoes it, and the step
    // pushed with the two texts swapped redoes it.
    TextRange range{step.location, step.inserted.size()};
    if (range.location > length() || range.length > length() - range.location) {
        from.clear();  // no longer applies to this text
        return false;
    }
    // If the delegate refuses, the step stays on its stack.
    if (auto d = delegate(); d && !d->textShouldChangeTextInRange(*this, range, step.removed)) return false;
    from.pop_back();
    // Going around editAsUser records no new undo step, so the opposite stack is the only record.
    storage_->replaceCharactersInRange(range.location, range.length, step.removed);
    to.push_back({step.location, step.inserted, step.removed});
    coalescing_ = Coalescing::None;
    // The restored text is selected.
    selectedRange_ = {step.location, step.removed.size()};
    anchor_ = step.location;
    goalX_.reset();
    restartCaretBlink();
    setNeedsDisplay();
    didChangeText();
    scrollRangeToVisible(selectedRange_);
    return true;
}

void TextView::undo() { applyUndoStep(undoSteps_, redoSteps_); }
void TextView::redo() { applyUndoStep(redoSteps_, undoSteps_); }

void TextView::toggleAutomaticSpellingCorrection() {
    // Changes this view and the process-wide default; other existing views keep their own setting.
    automaticSpellingCorrection_ = !automaticSpellingCorrection_;
    checkingDefaults().automaticSpellingCorrection = automaticSpellingCorrection_;
}

void TextView::toggleContinuousSpellChecking() {
    continuousSpellChecking_ = !continuousSpellChecking_;
    checkingDefaults().continuousSpellChecking = continuousSpellChecking_;
}

void TextView::toggleGrammarChecking() {
    grammarChecking_ = !grammarChecking_;
    checkingDefaults().grammarChecking = grammarChecking_;
}

void TextView::insertText(const std::u16string& text) {
    if (!editable_) return;
    // Typing merges into the previous typing step, while paste always starts a step of its own.
    editAsUser(effectiveSelection(), text, Coalescing::Typing);
}

void TextView::paste(const std::u16string& text) {
    if (!editable_) return;
    editAsUser(effectiveSelection(), text, Coalescing::None);
}

void TextView::selectTo(std::size_t index) {
    // Extends from anchor_ to the index in either direction: anchor 5 and index 2 select {2, 3}.
    selectedRange_ = spanning(anchor_, std::min(index, length()));
    setNeedsDisplay();
}

bool TextView::handleCommand(const std::string& selector) {
    TextRange sel = effectiveSelection();
    if (selector == "insertNewline" || selector == "insertNewlineIgnoringFieldEditor" ||
        selector == "insertLineBreak" || selector == "insertParagraphSeparator") {
        // All four newline commands insert a plain LF.
        if (editable_) editAsUser(sel, u"\n", Coalescing::Typing);
        return true;
    }
    if (selector == "insertTab") {
        if (editable_) editAsUser(sel, u"\t", Coalescing::Typing);
        return true;
    }
    if (selector == "deleteBackward" || selector == "deleteForward") {
        // A view that is not editable still claims the command, so it does not travel up the
        // responder chain.
        if (!editable_) return true;
        TextRange range = sel;
        if (sel.length == 0) {
            // With no selection, one character before or after the caret is deleted, with pairs
            // kept whole; at the text's edge the range is empty and nothing happens.
            range = selector == "deleteBackward" ? spanning(indexBefore(sel.location), sel.location)
                                                 : spanning(sel.location, indexAfter(sel.location));
        }
        if (range.length > 0) editAsUser(range, u"", Coalescing::Typing);
        return true;
    }
    if (selector == "deleteWordBackward" || selector == "deleteWordForward") {
        if (!editable_) return true;
        TextRange range = sel;
        if (sel.length == 0) range = spanning(sel.location, wordStep(sel.location, selector == "deleteWordForward"));
        if (range.length > 0) editAsUser(range, u"", Coalescing::Typing);
        return true;
    }
    if (selector == "selectAll") {
        setSelectedRange({0, length()});
        offerPrimarySelection();
        return true;
    }
    // Everything else moves the selection; that ends the current undo step.
    return handleMovement(selector);
}

const Font& TextView::shownFont() const {
    if (const auto& font = storage_->font()) return *font;
    return *Font::systemFontOfSize(Font::kDefaultSystemFontSize);  // kept for the life of the process
}

void TextView::copy() {
    TextRange sel = effectiveSelection();
    if (sel.length == 0) return;
    Pasteboard::general().setString(storage_->substringWithRange(sel.location, sel.length));
}

void TextView::cut() {
    TextRange sel = effectiveSelection();
    if (!editable_ || sel.length == 0) return;
    copy();
    // Coalescing ends, so the cut is its own undo step, apart from any typing before it.
    breakUndoCoalescing();
    editAsUser(sel, u"", Coalescing::None);
}

void TextView::paste() {
    if (!editable_) return;
    std::weak_ptr<TextView> weak = std::static_pointer_cast<TextView>(shared_from_this());
    // The text may come later, from another application: it goes where the selection is then.
    Pasteboard::general().readString([weak](std::optional<std::u16string> text) {
        auto self = weak.lock();
        // Editable is checked again because it may have changed before the text arrived; the text
        // goes in as it is, line breaks included.
        if (!self || !text || text->empty() || !self->editable_) return;
        self->breakUndoCoalescing();
        self->editAsUser(self->effectiveSelection(), *text, Coalescing::None);
    });
}

void TextView::doCommandBySelector(const std::string& selector) {
    if (auto d = delegate(); d && d->doCommandBySelector(*this, selector)) return;
    // The delegate goes first, then the view's own commands; anything handleCommand does not
    // handle goes up the responder chain.
    if (!handleCommand(selector)) Responder::doCommandBySelector(selector);
}

std::size_t TextView::characterIndexForPoint(Point p) {
    Size inset = textContainerInset_;
    // Points arrive in view coordinates, and the inset is removed to reach container coordinates.
    return layoutManager_->characterIndexForPoint(Point{p.x - inset.width, p.y - inset.height}, *container_);
}

bool TextView::respondsToSelector(const std::string& selector) const {
    // copy, cut and paste depend on the current state, while undo, redo, selectAll and the
    // checking toggles always answer yes.
    if (selector == "copy") return effectiveSelection().length > 0;
    if (selector == "cut") return editable_ && effectiveSelection().length > 0;
    if (selector == "paste") return editable_;
    return selector == "undo" || selector == "redo" || selector == "selectAll" ||
           selector == "toggleAutomaticSpellingCorrection" || selector == "toggleContinuousSpellChecking" ||
           selector == "toggleGrammarChecking" || View::respondsToSelector(selector);
}

bool TextView::performSelector(const std::string& selector, const foundation::ObjectPtr& sender) {
    if (selector == "undo") undo();
    else if (selector == "redo") redo();
    else if (selector == "selectAll") doCommandBySelector(selector);
    else if (selector == "copy") copy();
    else if (selector == "cut") cut();
    else if (selector == "paste") paste();
    else if (selector == "toggleAutomaticSpellingCorrection") toggleAutomaticSpellingCorrection();
    else if (selector == "toggleContinuousSpellChecking") toggleContinuousSpellChecking();
    else if (selector == "toggleGrammarChecking") toggleGrammarChecking();
    else return View::performSelector(selector, sender);
    return true;
}

bool TextView::becomeFirstResponder() {
    setNeedsDisplay();
    // A redraw is requested either way, but the caret blinks only once focus is granted.
    if (!View::becomeFirstResponder()) return false;
    restartCaretBlink(true);
    return true;
}

bool TextView::resignFirstResponder() {
    setNeedsDisplay();
    if (!View::resignFirstResponder()) return false;
    stopCaretBlink();
    return true;
}

void TextView::drawRect(GraphicsContext& context, Rect dirty) {
    if (drawsBackground_) context.fillRect(dirty, *paletteColor("textBackgroundColor"));
    const Font& font = shownFont();
    auto textColor = textColor_ ? textColor_ : paletteColor("textColor");
    auto window = this->window();
    // Focused means first responder of the key window; only then is the caret shown and the
    // selection emphasised.
    bool focused = window && window->firstResponder().get() == this && window->isKeyWindow();
    // A selection the keyboard does not reach (another window is key) is shown dimmed.
    auto selectionColor =
        paletteColor(focused ? "selectedTextBackgroundColor" : "unemphasizedSelectedTextBackgroundColor");
    TextRange selection = selectedRange_;
    bool caretShown = focused && caretOn_ && selection.location != kNotFound && selection.length == 0;
    // With no selection, selectionEnd is 0, so no line matches the selection test below.
    std::size_t selectionEnd = selection.location == kNotFound ? 0 : selection.location + selection.length;
    Size inset = textContainerInset_;
    auto drawCaret = [&](double x, double top) {
        double px = std::round(x) + 0.5;
        context.strokeLine({px, top}, {px, top + font.lineHeight()},
                           insertionPointColor_ ? *insertionPointColor_ : *paletteColor("labelColor"));
    };
    if (length() == 0) {
        // Empty text has no fragments to walk, so only the caret is drawn, at the inset plus the
        // line padding.
        if (caretShown) drawCaret(inset.width + container_->effectiveLineFragmentPadding(), inset.height);
        return;
    }
    // The dirty rectangle is moved into container coordinates by subtracting the inset.
    Rect band{{dirty.minX() - inset.width, dirty.minY() - inset.height}, dirty.size};
    std::size_t directionOf = kNotFound;  // the paragraph whose direction is known
    bool rightToLeft = false;
    layoutManager_->enumerateLineFragmentsInRect(*container_, band, [&](const LineFragment& fragment) {
        // Fragments of the same paragraph reuse its direction instead of recomputing it.
        if (fragment.paragraph != directionOf) {
            directionOf = fragment.paragraph;
            rightToLeft = isRightToLeftParagraph(storage_->paragraphAtIndex(fragment.paragraph));
        }
        TextViewLine line = TextViewLine::make(fragment, *storage_, font, inset, rightToLeft);
        if (selection.length > 0 && selection.location < line.end() && selectionEnd > line.start()) {
            // The selected glyphs, in visual order...
            std::size_t from = std::max(selection.location, line.start()) - line.start();
            // to stops at contentEnd, so the paragraph break is never measured as a glyph.
            std::size_t to = std::min(selectionEnd, line.contentEnd) - line.start();
            for (auto [left, right] : line.layout.spansForRange(from, to))
                context.fillRect(foundation::makeRect(line.left + left, line.top, right - left, line.height),
                                 *selectionColor);
            // ...and the rest of the line when its paragraph break is selected too.
            if (line.endsParagraph && selectionEnd > line.contentEnd) {
                double textEnd = rightToLeft ? line.left : line.left + line.layout.width();
                double edge = inset.width + (rightToLeft ? fragment.rect.minX() : fragment.rect.maxX());
                // The fill runs from the text's end to the fragment's edge on the side the line
                // runs toward, at least 1 wide so a selected empty line still shows.
                double left = std::min(textEnd, edge), right = std::max(textEnd, edge);
                context.fillRect(foundation::makeRect(left, line.top, std::max(1.0, right - left), line.height),
                                 *selectionColor);
            }
        }
        // The line is drawn with its baseline an ascender below the line top.
        context.drawLine(line.layout, {line.left, line.top + font.ascender()}, *textColor);
        // The insertion point between two wrapped lines belongs to the start of the next one;
        // at a paragraph's end it stays on its last line.
        if (caretShown && selection.location >= line.start() && selection.location <= line.maxIndex)
            drawCaret(line.caretX(selection.location), line.top);
        return true;
    });
}

}  // namespace vlm::appkit
