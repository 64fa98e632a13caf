#include "platform/appkit/key_bindings.h"

namespace vlm::appkit {

namespace {
std::string selecting(std::string command, bool shift) { return shift ? command + "AndModifySelection" : command; }
}  // namespace

std::optional<std::string> commandForKeyEvent(const Event& e) {
    bool shift = e.hasModifier(kShiftKeyMask);
    bool option = e.hasModifier(kOptionKeyMask);
    // Ctrl with Home or End goes to the ends of the whole text, as on this desktop.
    bool wholeText = e.hasModifier(kControlKeyMask) || e.hasModifier(kCommandKeyMask);
    switch (e.keyCode) {
        case kKeyCodeReturn:
        case kKeyCodeEnter:
            // Option wins over Shift, as Shift-Option-Return still ignores the field editor.
            return std::string(option ? "insertNewlineIgnoringFieldEditor" : "insertNewline");
        case kKeyCodeTab: return std::string(shift ? "insertBacktab" : "insertTab");
        case kKeyCodeEscape: return std::string("cancelOperation");
        case kKeyCodeDelete: return std::string("deleteBackward");
        case kKeyCodeForwardDelete: return std::string("deleteForward");
        case kKeyCodeHome:
            return selecting(wholeText ? "moveToBeginningOfDocument" : "moveToBeginningOfLine", shift);
        case kKeyCodeEnd: return selecting(wholeText ? "moveToEndOfDocument" : "moveToEndOfLine", shift);
        case kKeyCodePageUp: return selecting("pageUp", shift);
        case kKeyCodePageDown: return selecting("pageDown", shift);
        case kKeyCodeLeftArrow: return std::string(shift ? "moveLeftAndModifySelection" : "moveLeft");
        case kKeyCodeRightArrow: return std::string(shift ? "moveRightAndModifySelection" : "moveRight");
        case kKeyCodeUpArrow: return std::string(shift ? "moveUpAndModifySelection" : "moveUp");
        case kKeyCodeDownArrow: return std::string(shift ? "moveDownAndModifySelection" : "moveDown");
        default: return std::nullopt;
    }
}

}  // namespace vlm::appkit
