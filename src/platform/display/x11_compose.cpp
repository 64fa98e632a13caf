/*
 * Wraps xkbcommon's compose tables so that dead keys and Compose sequences turn several key
 * presses into one piece of text. The constructor builds a context, then a table for the locale
 * that localeFromEnvironment picks (or the C.UTF-8 table), then a state on that table. If any of
 * these steps fails, the later pointers stay null and feed answers Unchanged for every key. feed
 * moves the state on by one keysym, filterKeyPress adapts its answer for the key-press path, and
 * reset drops a half-typed sequence.
 */
#include "platform/display/x11_compose.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

#include "platform/appkit/event.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::display {

namespace {
constexpr const char* kUnicodeC = "C.UTF-8";
}  // namespace

// The variables are tried in POSIX precedence order, and unset or empty ones are skipped. For
// example, LC_ALL unset, LC_CTYPE empty and LANG="POSIX" gives C.UTF-8.
std::string X11Compose::localeFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string locale = value;
        return locale == "C" || locale == "POSIX" ? kUnicodeC : locale;
    }
    return kUnicodeC;
}

X11Compose::X11Compose() {
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_) return;
    std::string locale = localeFromEnvironment();
    table_ = xkb_compose_table_new_from_locale(context_, locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    // A locale without a table of its own still gets the Unicode one.
    if (!table_) table_ = xkb_compose_table_new_from_locale(context_, kUnicodeC, XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (table_) state_ = xkb_compose_state_new(table_, XKB_COMPOSE_STATE_NO_FLAGS);
}

X11Compose::~X11Compose() {
    if (state_) xkb_compose_state_unref(state_);
    if (table_) xkb_compose_table_unref(table_);
    if (context_) xkb_context_unref(context_);
}

X11Compose::Result X11Compose::feed(std::uint32_t keysym) {
    // A keysym the compose state does not accept leaves any sequence as it was, and the key types
    // itself.
    if (!state_ || xkb_compose_state_feed(state_, keysym) != XKB_COMPOSE_FEED_ACCEPTED) return {};
    switch (xkb_compose_state_get_status(state_)) {
        case XKB_COMPOSE_COMPOSING: return {Outcome::Swallowed, {}};
        // A cancelled sequence is reset so the next key starts a new one, and the key that
        // cancelled it types nothing.
        case XKB_COMPOSE_CANCELLED:
            xkb_compose_state_reset(state_);
            return {Outcome::Swallowed, {}};
        case XKB_COMPOSE_COMPOSED: {
            Result result{Outcome::Composed, {}};
            char buffer[64];
            // The return value is the length the text needs, in the manner of snprintf, so 64 or
            // more means the text was cut short. In that case the result is still Composed, but
            // its text is left empty.
            int n = xkb_compose_state_get_utf8(state_, buffer, sizeof buffer);
            if (n > 0 && static_cast<std::size_t>(n) < sizeof buffer) result.text.assign(buffer, static_cast<std::size_t>(n));
            xkb_compose_state_reset(state_);
            return result;
        }
        // The key was accepted without being part of any sequence, so it types what it types.
        case XKB_COMPOSE_NOTHING: break;
    }
    return {};
}

bool X11Compose::filterKeyPress(std::uint32_t keysym, std::uint32_t modifierFlags, std::u16string& characters) {
    // Keys with Ctrl, Option or Command never reach feed, so a sequence already under way is
    // neither advanced nor cancelled by them.
    if (modifierFlags & (appkit::kControlKeyMask | appkit::kOptionKeyMask | appkit::kCommandKeyMask)) return true;
    Result result = feed(keysym);
    if (result.outcome == Outcome::Swallowed) return false;
    // On Unchanged, `characters` keeps the key's own translation.
    if (result.outcome == Outcome::Composed) characters = foundation::utf8ToUtf16(result.text);
    return true;
}

void X11Compose::reset() {
    if (state_) xkb_compose_state_reset(state_);
}

}  // namespace vlm::display
