/*
 * Carries out both halves of a selection exchange with plain xcb requests. The owner side writes
 * TARGETS or UTF-8 text onto the requestor's property and always sends a SelectionNotify. The
 * asking side reads back and deletes the delivered property in one GetProperty.
 * maxSelectionPropertyBytes bounds what the owner side writes, so a text is either sent whole or
 * refused.
 */
#include "platform/display/x11_selection_transfer.h"

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/text_encoding.h"

namespace vlm::display {

void answerSelectionRequest(xcb_connection_t* connection, const X11Atoms& atoms,
                            const xcb_selection_request_event_t& request, const std::optional<std::u16string>& text,
                            std::size_t maxPropertyBytes) {
    // Obsolete requestors name no property: the target's name is used instead.
    xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : xcb_atom_t{request.property};
    bool answered = false;
    if (text) {
        if (request.target == atoms.TARGETS) {
            xcb_atom_t targets[] = {atoms.TARGETS, atoms.UTF8_STRING, atoms.TEXT};
            // Format 32 with 3 items: text is offered only as these three targets.
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 3,
                                targets);
            answered = true;
        } else if (request.target == atoms.UTF8_STRING || request.target == atoms.TEXT) {
            // The size check counts UTF-8 bytes, not UTF-16 units, and the conversion is done
            // again for each request.
            std::string utf8 = foundation::utf16ToUtf8(*text);
            // A text too big for one request is refused rather than cut short.
            if (utf8.size() <= maxPropertyBytes) {
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, atoms.UTF8_STRING, 8,
                                    static_cast<std::uint32_t>(utf8.size()), utf8.data());
                answered = true;
            }
        }
    }
    // The notify goes out in every case; property NONE tells the requestor the conversion was
    // refused, so it stops waiting.
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = answered ? property : xcb_atom_t{XCB_ATOM_NONE};
    // With an empty event mask, the event goes to the client that created the requestor window.
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(connection);
}

std::optional<std::pair<xcb_atom_t, std::string>> takeSelectionProperty(xcb_connection_t* connection,
                                                                       xcb_window_t window, xcb_atom_t property,
                                                                       std::size_t maxBytes) {
    // Delete is set, but the server deletes only when the whole value is returned. The length is
    // in 4-byte units: 16 MiB asks for 4194304 units. A larger value leaves bytes_after nonzero,
    // so nothing is returned and the property stays.
    auto cookie = xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                   static_cast<std::uint32_t>(maxBytes / 4));
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply) return std::nullopt;
    std::optional<std::pair<xcb_atom_t, std::string>> out;
    if (reply->bytes_after == 0) {
        const char* data = static_cast<const char*>(xcb_get_property_value(reply));
        int length = xcb_get_property_value_length(reply);
        // The value length is in bytes; max with 0 keeps a negative count from building a string.
        out.emplace(reply->type, std::string(data, data + std::max(0, length)));
    }
    std::free(reply);
    return out;
}

std::size_t maxSelectionPropertyBytes(xcb_connection_t* connection) {
    // A property is written in one request; keep room for the request's header.
    return static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) * 4 - 64;
}

}  // namespace vlm::display
