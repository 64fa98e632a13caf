/*
 * Keeps a one-line field's text and its selection, stored as an anchor and a caret in UTF-16 code
 * units, and applies inserted text, key-binding commands and undo to them. Every change of the
 * text first calls willChange, which saves the whole text and selection as an undo step and clears
 * the redo steps; a run of typing shares one step for as long as typing_ stays set. undo and redo
 * move saved states between the two stacks through restore, and any move of the selection ends the
 * typing run. previousIndex and nextIndex step over a surrogate pair as one character.
 */
#include "platform/appkit/field_editor.h"

#include <algorithm>
#include <string_view>

#include "platform/appkit/text/word_boundaries.h"

namespace vlm::appkit {

namespace {
// The second unit of a pair: an index that points at one lies inside a character.
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}  // namespace

void FieldEditor::setString(std::u16string text) {
    text_ = std::move(text);
    anchor_ = caret_ = text_.size();
    undoSteps_.clear();
    redoSteps_.clear();
    typing_ = false;
}

void FieldEditor::willChange(bool typing) {
    redoSteps_.clear();
    // A new step opens for any change that is not typing, or for typing that follows something
    // else, so a typed word undoes at once back to the text before its first character.
    if (!(typing && typing_)) {
        undoSteps_.push_back(State{text_, anchor_, caret_});
        // Each step holds the whole text: the oldest go first, by count and by size.
        std::size_t units = 0;
        // Trimming keeps at least the newest step. Example: three steps of 2,000,000 units each
        // make 6,000,000, over the 4,194,304 budget, so the oldest goes and 4,000,000 remain.
        for (const State& step : undoSteps_) units += step.text.size();
        std::size_t drop = 0;
        while (undoSteps_.size() - drop > 1 &&
               (undoSteps_.size() - drop > kMaxUndoSteps || units > kMaxUndoCodeUnits))
            units -= undoSteps_[drop++].text.size();
        undoSteps_.erase(undoSteps_.begin(), undoSteps_.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    typing_ = typing;
}

bool FieldEditor::restore(std::vector<State>& from, std::vector<State>& to) {
    if (from.empty()) return false;
    // The current state goes onto the opposite stack, so the opposite command can bring it back.
    to.push_back(State{text_, anchor_, caret_});
    State state = std::move(from.back());
    from.pop_back();
    text_ = std::move(state.text);
    // The selection is kept within the restored text.
    anchor_ = std::min(state.anchor, text_.size());
    caret_ = std::min(state.caret, text_.size());
    // Typing after an undo or redo opens a new step instead of joining an older one.
    typing_ = false;
    return true;
}

bool FieldEditor::undo() { return restore(undoSteps_, redoSteps_); }
bool FieldEditor::redo() { return restore(redoSteps_, undoSteps_); }

TextRange FieldEditor::selectedRange() const {
    // The anchor may lie after the caret: anchor 5 and caret 2 give location 2 and length 3.
    std::size_t lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
    return TextRange{lo, hi - lo};
}

void FieldEditor::setSelectedRange(TextRange range) {
    // Both ends are clamped to the text: {8, 4} on a 10-unit text gives anchor 8 and caret 10.
    anchor_ = std::min(range.location, text_.size());
    caret_ = std::min(anchor_ + range.length, text_.size());
}

void FieldEditor::selectAll() {
    anchor_ = 0;
    caret_ = text_.size();
}

std::size_t FieldEditor::previousIndex(std::size_t index) const {
    if (index == 0) return 0;
    --index;
    // Example: with a pair at units 1 and 2, index 3 steps to 2, a low surrogate, and then to 1.
    if (index > 0 && isLowSurrogate(text_[index])) --index;
    return index;
}

std::size_t FieldEditor::nextIndex(std::size_t index) const {
    if (index >= text_.size()) return text_.size();
    ++index;
    if (index < text_.size() && isLowSurrogate(text_[index])) ++index;
    return index;
}

void FieldEditor::deleteRange(std::size_t from, std::size_t to) {
    // Expects from <= to; the selection collapses where the text was cut.
    text_.erase(from, to - from);
    anchor_ = caret_ = from;
}

void FieldEditor::insertText(std::u16string_view text) {
    TextRange sel = selectedRange();
    // One code unit, or a pair led by a high surrogate, counts as typing; pasted or longer text is
    // a step of its own.
    willChange(text.size() == 1 || (text.size() == 2 && text[0] >= 0xD800 && text[0] <= 0xDBFF));
    text_.replace(sel.location, sel.length, text);
    anchor_ = caret_ = sel.location + text.size();
}

FieldEditor::Outcome FieldEditor::perform(const std::string& selector, bool mayChangeText) {
    TextRange sel = selectedRange();
    bool byWord = selector == "deleteWordBackward" || selector == "deleteWordForward";
    if (byWord || selector == "deleteBackward" || selector == "deleteForward") {
        // Refused before anything is saved or moved.
        if (!mayChangeText) return Outcome::Refused;
        bool backward = selector == "deleteBackward" || selector == "deleteWordBackward";
        // When there is nothing to delete, no undo step is recorded.
        bool deletes = sel.length > 0 || (backward ? caret_ > 0 : caret_ < text_.size());
        // Single-character deletes join the typing run; word deletes and deletes of a selection
        // are steps of their own.
        if (deletes) willChange(!byWord && sel.length == 0);
        if (sel.length > 0)
            deleteRange(sel.location, sel.location + sel.length);
        else if (backward && caret_ > 0)
            deleteRange(byWord ? wordIndex(caret_, false) : previousIndex(caret_), caret_);
        else if (!backward && caret_ < text_.size())
            deleteRange(caret_, byWord ? wordIndex(caret_, true) : nextIndex(caret_));
        else
            return Outcome::SelectionMoved;  // nothing to delete
        return Outcome::TextChanged;
    }
    if (selector == "selectAll") {
        selectAll();
        typing_ = false;
        return Outcome::SelectionMoved;
    }
    std::string_view move = selector;
    constexpr std::string_view kExtending = "AndModifySelection";
    // "moveLeftAndModifySelection" becomes "moveLeft" with extend set.
    bool extend = move.size() > kExtending.size() && move.ends_with(kExtending);
    if (extend) move.remove_suffix(kExtending.size());
    std::size_t to;
    if (move == "moveLeft" || move == "moveRight") {
        bool left = move == "moveLeft";
        // Without extending, an arrow collapses a selection to its side: for a selection of 2 to
        // 5, moveLeft puts the caret at 2.
        if (!extend && sel.length > 0)
            to = left ? sel.location : sel.location + sel.length;
        else
            to = left ? previousIndex(caret_) : nextIndex(caret_);
    } else if (move == "moveWordLeft" || move == "moveWordBackward") {
        // Word moves start from the caret even when there is a selection.
        to = wordIndex(caret_, false);
    } else if (move == "moveWordRight" || move == "moveWordForward") {
        to = wordIndex(caret_, true);
    } else if (move == "moveUp" || move == "pageUp" || move == "moveToBeginningOfLine" ||
               move == "moveToBeginningOfParagraph" || move == "moveToBeginningOfDocument") {
        // A one-line field has no line above: the caret goes to its start.
        to = 0;
    } else if (move == "moveDown" || move == "pageDown" || move == "moveToEndOfLine" || move == "moveToEndOfParagraph" ||
               move == "moveToEndOfDocument") {
        to = text_.size();
    } else {
        return Outcome::NotAnEditingCommand;
    }
    caret_ = to;
    // Extending keeps the anchor, so the selection grows or shrinks from where it began.
    if (!extend) anchor_ = to;
    typing_ = false;  // a move ends a step of typing
    return Outcome::SelectionMoved;
}

std::size_t FieldEditor::wordIndex(std::size_t index, bool forward) const {
    // When no boundary is found, the move goes to the end or the start of the text.
    auto found = forward ? nextWordEnd(text_, index) : previousWordStart(text_, index);
    return found.value_or(forward ? text_.size() : 0);
}

}  // namespace vlm::appkit
