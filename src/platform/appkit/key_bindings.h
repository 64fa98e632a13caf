#pragma once

#include <optional>
#include <string>

#include "platform/appkit/event.h"

namespace vlm::appkit {

// The standard key bindings: the command a key event stands for, or nothing when it types
// its characters. Return, Enter and Shift-Return: "insertNewline"; Option-Return:
// "insertNewlineIgnoringFieldEditor"; Tab: "insertTab"; Shift-Tab: "insertBacktab";
// Escape: "cancelOperation"; Backspace: "deleteBackward"; Delete: "deleteForward"; arrows:
// "moveLeft" and so on; Home and End: "moveToBeginningOfLine" / "moveToEndOfLine" (of the
// line as shown); Page Up and Down: "pageUp" / "pageDown". With Ctrl (or Command), as
// desktop text views on Linux have them: Home and End "moveToBeginningOfDocument" /
// "moveToEndOfDocument", Left and Right "moveWordLeft" / "moveWordRight", Backspace and
// Delete "deleteWordBackward" / "deleteWordForward", Up and Down
// "moveToBeginningOfParagraph" / "moveToEndOfParagraph"; Option moves and deletes by words
// too. Shift adds "AndModifySelection" to the moves.
std::optional<std::string> commandForKeyEvent(const Event& event);

}  // namespace vlm::appkit
