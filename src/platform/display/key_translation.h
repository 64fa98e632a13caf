#pragma once

#include <cstdint>
#include <string>

namespace vlm::display {

// A key as the toolkit's key events carry it.
struct TranslatedKey {
    std::uint16_t keyCode = 0;
    std::u16string characters;
};

// The toolkit's key code and characters for a key symbol with the text the keyboard map
// produced for it (UTF-8) and the toolkit's modifier flags. Keys that edit or move have the
// same codes and characters as the automation channel's named keys; with Ctrl a key's
// characters are its symbol's, not a control character, so that Ctrl+C matches "c".
TranslatedKey translateKey(std::uint32_t keysym, const std::string& utf8, std::uint32_t modifierFlags);

// The toolkit's modifier flags for an X modifier state (Shift, Control, Mod1 = Alt as Option,
// Mod4 = Super as Command).
std::uint32_t modifierFlagsForXState(std::uint16_t state);

// Whether the symbol is a modifier key by itself (it then types nothing).
bool isModifierKeysym(std::uint32_t keysym);

}  // namespace vlm::display
