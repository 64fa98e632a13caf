#pragma once

#include <cstdint>
#include <string>

struct xkb_context;
struct xkb_compose_table;
struct xkb_compose_state;

namespace vlm::display {

// Dead keys and compose sequences as the user's locale defines them (xkbcommon's compose
// tables: the locale's Compose file, ~/.XCompose, $XCOMPOSEFILE): ´ then e types é, Compose
// then o then " types ö. Main thread only.
class X11Compose {
public:
    X11Compose();
    ~X11Compose();
    X11Compose(const X11Compose&) = delete;
    X11Compose& operator=(const X11Compose&) = delete;

    // The locale whose table is used: LC_ALL, LC_CTYPE or LANG, with the C locale read as
    // C.UTF-8 (plain C has no table for Unicode text).
    static std::string localeFromEnvironment();

    enum class Outcome {
        Unchanged,  // not part of a sequence: the key types what it types
        Swallowed,  // a sequence started or went on, or was cancelled: the key types nothing
        Composed,   // a sequence ended: the key types `text`
    };
    struct Result {
        Outcome outcome = Outcome::Unchanged;
        std::string text;  // UTF-8, when composed
    };
    // One key press (its symbol), in order. Without a table every key is Unchanged.
    Result feed(std::uint32_t keysym);
    // A key press as the toolkit gets it: false when it types nothing (it is part of a
    // sequence), else with the composed text in `characters` when it ended one. Keys with
    // Ctrl, Alt or Super are commands and stay out of sequences.
    bool filterKeyPress(std::uint32_t keysym, std::uint32_t modifierFlags, std::u16string& characters);
    // The keyboard focus moved: a sequence half typed is forgotten.
    void reset();

private:
    xkb_context* context_ = nullptr;
    xkb_compose_table* table_ = nullptr;
    xkb_compose_state* state_ = nullptr;
};

}  // namespace vlm::display
