#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vlm::appkit {

// A range of UTF-16 code units.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The editing state of a one-line field: its text and selection, and the editing commands
// of the key bindings applied to them: moves by characters, words (the Unicode word-break
// rules) and to the ends, each also extending the selection, and deletion by characters and
// words. A character of two code units is stepped over and deleted whole. The user's edits
// can be undone and redone; typing (single characters and the delete keys) is one step until
// the selection moves.
class FieldEditor {
public:
    enum class Outcome { NotAnEditingCommand, SelectionMoved, TextChanged, Refused };

    const std::u16string& string() const { return text_; }
    // Replaces the whole text from code; the caret goes to its end and the undo steps, which
    // no longer apply, are forgotten.
    void setString(std::u16string text);

    TextRange selectedRange() const;
    void setSelectedRange(TextRange range);
    void selectAll();

    // Replaces the selection with the text; the caret follows it.
    void insertText(std::u16string_view text);
    // Applies an editing command ("deleteBackward", "moveLeft", "selectAll"...). A command
    // that would change the text is refused when `mayChangeText` is false.
    Outcome perform(const std::string& selector, bool mayChangeText);

    // At most this many steps are kept, holding at most this much text together (the
    // newest step is always kept).
    static constexpr std::size_t kMaxUndoSteps = 100;
    static constexpr std::size_t kMaxUndoCodeUnits = 1u << 22;
    bool canUndo() const { return !undoSteps_.empty(); }
    bool canRedo() const { return !redoSteps_.empty(); }
    // Each answers whether the text changed.
    bool undo();
    bool redo();

private:
    struct State {
        std::u16string text;
        std::size_t anchor = 0;
        std::size_t caret = 0;
    };
    // Before a change of the text: a new undo step, unless typing goes on.
    void willChange(bool typing);
    bool restore(std::vector<State>& from, std::vector<State>& to);
    std::size_t previousIndex(std::size_t index) const;
    std::size_t nextIndex(std::size_t index) const;
    // The end of this or the next word, or the start of this or the previous one.
    std::size_t wordIndex(std::size_t index, bool forward) const;
    void deleteRange(std::size_t from, std::size_t to);

    std::u16string text_;
    std::size_t anchor_ = 0;  // where the selection started
    std::size_t caret_ = 0;   // where it ends (the end that moves)
    std::vector<State> undoSteps_;
    std::vector<State> redoSteps_;
    bool typing_ = false;  // the last step is typing that may go on
};

}  // namespace vlm::appkit
