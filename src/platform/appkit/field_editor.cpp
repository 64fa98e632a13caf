#include "platform/appkit/field_editor.h"

#include <algorithm>

namespace vlm::appkit {

namespace {
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}  // namespace

void FieldEditor::setString(std::u16string text) {
    text_ = std::move(text);
    anchor_ = caret_ = text_.size();
}

TextRange FieldEditor::selectedRange() const {
    std::size_t lo = std::min(anchor_, caret_), hi = std::max(anchor_, caret_);
    return TextRange{lo, hi - lo};
}

void FieldEditor::setSelectedRange(TextRange range) {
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
    text_.erase(from, to - from);
    anchor_ = caret_ = from;
}

void FieldEditor::insertText(std::u16string_view text) {
    TextRange sel = selectedRange();
    text_.replace(sel.location, sel.length, text);
    anchor_ = caret_ = sel.location + text.size();
}

FieldEditor::Outcome FieldEditor::perform(const std::string& selector, bool mayChangeText) {
    TextRange sel = selectedRange();
    bool changes = selector == "deleteBackward" || selector == "deleteForward";
    if (changes && !mayChangeText) return Outcome::Refused;
    if (selector == "deleteBackward" || selector == "deleteForward") {
        if (sel.length > 0)
            deleteRange(sel.location, sel.location + sel.length);
        else if (selector == "deleteBackward" && caret_ > 0)
            deleteRange(previousIndex(caret_), caret_);
        else if (selector == "deleteForward" && caret_ < text_.size())
            deleteRange(caret_, nextIndex(caret_));
        else
            return Outcome::SelectionMoved;  // nothing to delete
        return Outcome::TextChanged;
    }
    if (selector == "moveLeft") {
        anchor_ = caret_ = sel.length > 0 ? sel.location : previousIndex(caret_);
    } else if (selector == "moveRight") {
        anchor_ = caret_ = sel.length > 0 ? sel.location + sel.length : nextIndex(caret_);
    } else if (selector == "moveLeftAndModifySelection") {
        caret_ = previousIndex(caret_);
    } else if (selector == "moveRightAndModifySelection") {
        caret_ = nextIndex(caret_);
    } else if (selector == "moveUp" || selector == "moveToBeginningOfLine" || selector == "moveToBeginningOfDocument") {
        // A one-line field has no line above: the caret goes to its start.
        anchor_ = caret_ = 0;
    } else if (selector == "moveDown" || selector == "moveToEndOfLine" || selector == "moveToEndOfDocument") {
        anchor_ = caret_ = text_.size();
    } else if (selector == "moveUpAndModifySelection" || selector == "moveToBeginningOfLineAndModifySelection" ||
               selector == "moveToBeginningOfDocumentAndModifySelection") {
        caret_ = 0;
    } else if (selector == "moveDownAndModifySelection" || selector == "moveToEndOfLineAndModifySelection" ||
               selector == "moveToEndOfDocumentAndModifySelection") {
        caret_ = text_.size();
    } else if (selector == "selectAll") {
        selectAll();
    } else {
        return Outcome::NotAnEditingCommand;
    }
    return Outcome::SelectionMoved;
}

}  // namespace vlm::appkit
