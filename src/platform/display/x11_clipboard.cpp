/*
 * Bridges the general pasteboard and the desktop CLIPBOARD selection through one window. A copy
 * makes the window the owner, and requests are answered from the pasteboard's held string. A paste
 * converts the selection into VLM_SELECTION, and the state Nothing, Answer or Chunks decides
 * whether the text is read at once or in INCR chunks. Every read ends in finish, which cancels the
 * deadline and calls each waiting callback with the same text.
 */
#include "platform/display/x11_clipboard.h"

#include <cstdlib>
#include <cstring>

#include "platform/display/x11_selection_transfer.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::display {

X11Clipboard::X11Clipboard(xcb_connection_t* connection, const X11Atoms& atoms, xcb_window_t window,
                           EventReader& reader)
    : connection_(connection), atoms_(atoms), window_(window), reader_(reader) {
    // Queried once; every answer to another application is bounded by it.
    maxPropertyBytes_ = maxSelectionPropertyBytes(connection);
}

void X11Clipboard::hostCopied() {
    // Claimed with the latest input's time, or XCB_CURRENT_TIME until setUserTime is first called.
    xcb_set_selection_owner(connection_, window_, atoms_.CLIPBOARD, userTime_);
    owner_ = true;
    xcb_flush(connection_);
}

void X11Clipboard::requestText(std::function<void(std::optional<std::u16string>)> done) {
    waiting_.push_back(std::move(done));
    if (receiving_ != Receiving::Nothing) return;  // the answer under way serves this one too
    receiving_ = Receiving::Answer;
    // Cleared first, so a value left from an earlier read cannot pass for this answer.
    xcb_delete_property(connection_, window_, atoms_.VLM_SELECTION);
    xcb_convert_selection(connection_, window_, atoms_.CLIPBOARD, atoms_.UTF8_STRING, atoms_.VLM_SELECTION, userTime_);
    xcb_flush(connection_);
    requested_ = std::chrono::steady_clock::now();
    // One deadline serves all waiters: a later request while one is under way neither resends nor
    // extends it.
    setDeadline(requested_ + kAnswerTimeout);
}

void X11Clipboard::setDeadline(std::chrono::steady_clock::time_point deadline) {
    deadline_ = deadline;
    reader_.setDeadline(deadline);
}

bool X11Clipboard::handleEvent(const xcb_generic_event_t& event) {
    // The top bit marks events sent by another client; masking it treats them like the server's
    // own.
    switch (event.response_type & 0x7f) {
        case XCB_SELECTION_REQUEST: {
            const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
            if (request.owner != window_) return false;
            answerRequest(request);
            return true;
        }
        case XCB_SELECTION_CLEAR: {
            const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
            if (clear.owner != window_ || clear.selection != atoms_.CLIPBOARD) return false;
            owner_ = false;
            // Another application copied: a paste asks it from now on.
            appkit::Pasteboard::general().lostOwnership();
            return true;
        }
        case XCB_SELECTION_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            if (notify.requestor != window_) return false;
            receive(notify);
            return true;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (property.window != window_ || property.atom != atoms_.VLM_SELECTION) return false;
            // Other notices about the property, including the deletions that reading causes, are
            // claimed but ignored.
            if (receiving_ == Receiving::Chunks && property.state == XCB_PROPERTY_NEW_VALUE) receiveChunk();
            return true;
        }
        default: return false;
    }
}

void X11Clipboard::answerRequest(const xcb_selection_request_event_t& request) {
    bool ours = owner_ && request.selection == atoms_.CLIPBOARD;
    answerSelectionRequest(connection_, atoms_, request,
                           ours ? appkit::Pasteboard::general().heldString() : std::nullopt, maxPropertyBytes_);
}

std::optional<std::pair<xcb_atom_t, std::string>> X11Clipboard::takeProperty() {
    return takeSelectionProperty(connection_, window_, atoms_.VLM_SELECTION, kMaxTextBytes);
}

void X11Clipboard::receive(const xcb_selection_notify_event_t& notify) {
    if (receiving_ != Receiving::Answer || notify.selection != atoms_.CLIPBOARD) return;
    if (notify.property != atoms_.VLM_SELECTION) {
        finish(std::nullopt);  // no owner, it has no text, or it names a property we did not ask for
        return;
    }
    auto property = takeProperty();
    if (property && property->first == atoms_.INCR) {
        // The owner sends the text in chunks, each announced by a new value of the property;
        // deleting it (done by reading) asks for the next. Chunks do not move the deadline.
        receiving_ = Receiving::Chunks;
        chunks_.clear();
        // Counted from the original request, so an answer after 3 s leaves 7 s for the chunks.
        setDeadline(requested_ + kTransferTimeout);
        return;
    }
    // Only text is text: a property never written (no type) or of another type is none.
    if (!property || property->first != atoms_.UTF8_STRING) {
        finish(std::nullopt);
        return;
    }
    finish(std::move(property->second));
}

void X11Clipboard::receiveChunk() {
    auto chunk = takeProperty();
    if (!chunk) {
        finish(std::nullopt);
        return;
    }
    if (chunk->second.empty()) {
        finish(std::move(chunks_));  // an empty chunk ends the text
        return;
    }
    // A chunk that is not text, or that would push the total past 64 MiB, ends the read empty.
    if (chunk->first != atoms_.UTF8_STRING || chunks_.size() + chunk->second.size() > kMaxTextBytes) {
        finish(std::nullopt);
        return;
    }
    chunks_ += chunk->second;
}

void X11Clipboard::answerTimedOut() {
    // The call may come when no read is under way or before the current deadline_, and it then
    // does nothing.
    if (receiving_ != Receiving::Nothing && std::chrono::steady_clock::now() >= deadline_) finish(std::nullopt);
}

void X11Clipboard::finish(std::optional<std::string> utf8) {
    receiving_ = Receiving::Nothing;
    chunks_.clear();
    // Frees up to 64 MiB that a large chunked read may have held.
    chunks_.shrink_to_fit();
    // Cancels the reader's timer; deadline_ keeps its old value, which answerTimedOut ignores once
    // receiving_ is Nothing.
    reader_.setDeadline(std::nullopt);
    std::optional<std::u16string> text;
    if (utf8) text = foundation::utf8ToUtf16(*utf8);
    // Moved out before the calls, so a callback that calls requestText again starts a fresh
    // request instead of joining this loop.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& done : waiting) done(text);
}

}  // namespace vlm::display
