#include "platform/appkit/key_bindings.h"

namespace vlm::appkit {

namespace {
std::string selecting(std::string command, bool shift) { return shift ? command + "AndModifySelection" : command; }
}  // namespace

std::optional<std::string> commandForKeyEvent(const Event& e) {
    bool shift = e.hasModifier(kShiftKeyMask);
    bool option = e.hasModifier(kOptionKeyMask);
    // Ctrl (this desktop's command key) with Home or End goes to the ends of the whole text,
    // with the arrows and the delete keys by words (Option does the same, as on the other
    // desktop), with Up and Down by paragraphs.
    bool control = e.hasModifier(kControlKeyMask) || e.hasModifier(kCommandKeyMask);
    bool byWords = control || option;
    switch (e.keyCode) {
        case kKeyCodeReturn:
        case kKeyCodeEnter:
            // Option wins over Shift, as Shift-Option-Return still ignores the field editor.
            return std::string(option ? "insertNewlineIgnoringFieldEditor" : "insertNewline");
        case kKeyCodeTab: return std::string(shift ? "insertBacktab" : "insertTab");
        case kKeyCodeEscape: return std::string("cancelOperation");
        case kKeyCodeDelete: return std::string(byWords ? "deleteWordBackward" : "deleteBackward");
        case kKeyCodeForwardDelete: return std::string(byWords ? "deleteWordForward" : "deleteForward");
        case kKeyCodeHome:
            return selecting(control ? "moveToBeginningOfDocument" : "moveToBeginningOfLine", shift);
        case kKeyCodeEnd: return selecting(control ? "moveToEndOfDocument" : "moveToEndOfLine", shift);
        case kKeyCodePageUp: return selecting("pageUp", shift);
        case kKeyCodePageDown: return selecting("pageDown", shift);
        case kKeyCodeLeftArrow: return selecting(byWords ? "moveWordLeft" : "moveLeft", shift);
        case kKeyCodeRightArrow: return selecting(byWords ? "moveWordRight" : "moveRight", shift);
        case kKeyCodeUpArrow: return selecting(control ? "moveToBeginningOfParagraph" : "moveUp", shift);
        case kKeyCodeDownArrow: return selecting(control ? "moveToEndOfParagraph" : "moveDown", shift);
        default: return std::nullopt;
    }
}

}  // namespace vlm::appkit
