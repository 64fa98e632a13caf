/*
 * Maps an xkb key symbol and its typed text to the toolkit's key code and characters, and an X
 * modifier state to toolkit flags. Keys in a fixed table are found first; any other key gets Space
 * or Other as its code, and its characters depend on whether Control or Command is down.
 */
#include "platform/display/key_translation.h"

#include <xkbcommon/xkbcommon.h>

#include "platform/appkit/event.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::display {

namespace {

// One table row: an xkb symbol, the toolkit key code it becomes, and the characters sent with it;
// keypad keys share the rows' values of the main keys.
struct NamedKey {
    xkb_keysym_t keysym;
    std::uint16_t keyCode;
    const char16_t* characters;
};

// Private-use characters of function keys, as the platform's key events carry them.
constexpr NamedKey kNamedKeys[] = {
    {XKB_KEY_Return, appkit::kKeyCodeReturn, u"\r"},
    {XKB_KEY_KP_Enter, appkit::kKeyCodeEnter, u"\x03"},
    {XKB_KEY_Tab, appkit::kKeyCodeTab, u"\t"},
    {XKB_KEY_ISO_Left_Tab, appkit::kKeyCodeTab, u"\t"},
    {XKB_KEY_Escape, appkit::kKeyCodeEscape, u"\x1b"},
    {XKB_KEY_BackSpace, appkit::kKeyCodeDelete, u"\x7f"},
    {XKB_KEY_Delete, appkit::kKeyCodeForwardDelete, u"\uF728"},
    {XKB_KEY_KP_Delete, appkit::kKeyCodeForwardDelete, u"\uF728"},
    {XKB_KEY_Left, appkit::kKeyCodeLeftArrow, u"\uF702"},
    {XKB_KEY_KP_Left, appkit::kKeyCodeLeftArrow, u"\uF702"},
    {XKB_KEY_Right, appkit::kKeyCodeRightArrow, u"\uF703"},
    {XKB_KEY_KP_Right, appkit::kKeyCodeRightArrow, u"\uF703"},
    {XKB_KEY_Up, appkit::kKeyCodeUpArrow, u"\uF700"},
    {XKB_KEY_KP_Up, appkit::kKeyCodeUpArrow, u"\uF700"},
    {XKB_KEY_Down, appkit::kKeyCodeDownArrow, u"\uF701"},
    {XKB_KEY_KP_Down, appkit::kKeyCodeDownArrow, u"\uF701"},
    {XKB_KEY_Home, appkit::kKeyCodeHome, u"\uF729"},
    {XKB_KEY_KP_Home, appkit::kKeyCodeHome, u"\uF729"},
    {XKB_KEY_End, appkit::kKeyCodeEnd, u"\uF72B"},
    {XKB_KEY_KP_End, appkit::kKeyCodeEnd, u"\uF72B"},
    {XKB_KEY_Page_Up, appkit::kKeyCodePageUp, u"\uF72C"},
    {XKB_KEY_KP_Page_Up, appkit::kKeyCodePageUp, u"\uF72C"},
    {XKB_KEY_Page_Down, appkit::kKeyCodePageDown, u"\uF72D"},
    {XKB_KEY_KP_Page_Down, appkit::kKeyCodePageDown, u"\uF72D"},
    {XKB_KEY_F10, appkit::kKeyCodeF10, u"\uF70D"},
};

}  // namespace

TranslatedKey translateKey(std::uint32_t keysym, const std::string& utf8, std::uint32_t flags) {
    // A linear scan where the first match wins, so ISO_Left_Tab yields Tab's code and a tab
    // character.
    for (const auto& named : kNamedKeys)
        if (named.keysym == keysym) return TranslatedKey{named.keyCode, named.characters};
    // Only space gets a key code of its own outside the table; every other key is kKeyCodeOther.
    TranslatedKey key{keysym == XKB_KEY_space ? appkit::kKeyCodeSpace : appkit::kKeyCodeOther, {}};
    // Command counts like Control here, so Super+C also yields "c".
    bool control = (flags & (appkit::kControlKeyMask | appkit::kCommandKeyMask)) != 0;
    if (control || utf8.empty()) {
        // The symbol's own character: Ctrl+C is "c" (Shift makes it "C"), not U+0003.
        std::uint32_t c = xkb_keysym_to_utf32(keysym);
        // A symbol without a character, for which xkb answers 0, or one mapping to a control
        // character leaves the characters empty.
        if (c >= 0x20 && c != 0x7f) {
            // Zeroed, so the text ends in a NUL; eight bytes hold any UTF-8 character and its
            // terminator.
            char buffer[8] = {};
            xkb_keysym_to_utf8(keysym, buffer, sizeof buffer);
            key.characters = foundation::utf8ToUtf16(buffer);
        }
        return key;
    }
    // Control characters never come as typed text.
    if (static_cast<unsigned char>(utf8[0]) >= 0x20 && utf8 != "\x7f") key.characters = foundation::utf8ToUtf16(utf8);
    return key;
}

// Only four X mask bits are read; any other bit in the state is dropped.
std::uint32_t modifierFlagsForXState(std::uint16_t state) {
    std::uint32_t flags = 0;
    if (state & 0x0001) flags |= appkit::kShiftKeyMask;    // ShiftMask
    if (state & 0x0004) flags |= appkit::kControlKeyMask;  // ControlMask
    if (state & 0x0008) flags |= appkit::kOptionKeyMask;   // Mod1Mask (Alt)
    if (state & 0x0040) flags |= appkit::kCommandKeyMask;  // Mod4Mask (Super)
    return flags;
}

bool isModifierKeysym(std::uint32_t keysym) {
    // Two keysym ranges plus two single symbols; a symbol outside them, such as a letter, is not a
    // modifier.
    return (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R) ||
           (keysym >= XKB_KEY_ISO_Lock && keysym <= XKB_KEY_ISO_Last_Group_Lock) || keysym == XKB_KEY_Num_Lock ||
           keysym == XKB_KEY_Mode_switch;
}

}  // namespace vlm::display
