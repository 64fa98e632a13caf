#include "platform/appkit/key_bindings.h"

namespace vlm::appkit {

std::optional<std::string> commandForKeyEvent(const Event& e) {
    bool shift = e.hasModifier(kShiftKeyMask);
    bool option = e.hasModifier(kOptionKeyMask);
    switch (e.keyCode) {
        case kKeyCodeReturn:
        case kKeyCodeEnter:
            // Option wins over Shift, as Shift-Option-Return still ignores the field editor.
            return std::string(option ? "insertNewlineIgnoringFieldEditor" : "insertNewline");
        case kKeyCodeTab: return std::string(shift ? "insertBacktab" : "insertTab");
        case kKeyCodeEscape: return std::string("cancelOperation");
        case kKeyCodeDelete: return std::string("deleteBackward");
        case kKeyCodeLeftArrow: return std::string(shift ? "moveLeftAndModifySelection" : "moveLeft");
        case kKeyCodeRightArrow: return std::string(shift ? "moveRightAndModifySelection" : "moveRight");
        case kKeyCodeUpArrow: return std::string(shift ? "moveUpAndModifySelection" : "moveUp");
        case kKeyCodeDownArrow: return std::string(shift ? "moveDownAndModifySelection" : "moveDown");
        default: return std::nullopt;
    }
}

}  // namespace vlm::appkit
