#pragma once

#include <optional>
#include <string>

#include "platform/appkit/event.h"

namespace vlm::appkit {

// The standard key bindings: the command a key event stands for, or nothing when it types
// its characters. Return, Enter and Shift-Return: "insertNewline"; Option-Return:
// "insertNewlineIgnoringFieldEditor"; Tab: "insertTab"; Shift-Tab: "insertBacktab";
// Escape: "cancelOperation"; Backspace: "deleteBackward"; Delete: "deleteForward"; arrows:
// "moveLeft" and so on; Home and End: "moveToBeginningOfLine" / "moveToEndOfLine" (with Ctrl
// the document's ends); Page Up and Down: "pageUp" / "pageDown". Shift adds
// "AndModifySelection" to the moves.
std::optional<std::string> commandForKeyEvent(const Event& event);

}  // namespace vlm::appkit
