#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include <xcb/xcb.h>

#include "platform/display/x11_atoms.h"

namespace vlm::display {

// What the owner of a selection and the application asking for it both do, whichever
// selection it is (CLIPBOARD, PRIMARY).

// Answers another application's request for the selection: TARGETS, or the text as
// UTF8_STRING (for UTF8_STRING and TEXT), when there is a text and it fits in one property
// of at most `maxPropertyBytes`; a refusal otherwise.
void answerSelectionRequest(xcb_connection_t* connection, const X11Atoms& atoms,
                            const xcb_selection_request_event_t& request, const std::optional<std::u16string>& text,
                            std::size_t maxPropertyBytes);

// Reads and deletes the property a selection was delivered in: its type and bytes, or
// nothing when it cannot be read or holds more than `maxBytes`.
std::optional<std::pair<xcb_atom_t, std::string>> takeSelectionProperty(xcb_connection_t* connection,
                                                                       xcb_window_t window, xcb_atom_t property,
                                                                       std::size_t maxBytes);

// The longest property one request can write on this connection.
std::size_t maxSelectionPropertyBytes(xcb_connection_t* connection);

}  // namespace vlm::display
