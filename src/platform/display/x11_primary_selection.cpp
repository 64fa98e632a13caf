/*
 * Keeps the PRIMARY selection on a hidden input-only window of its own. hostCopied claims
 * ownership, and handleEvent answers other clients' requests from the primary-selection
 * pasteboard's held string and notes when ownership is lost. A paste goes through requestText: it
 * queues the callback, asks the owner to convert PRIMARY to UTF8_STRING into a property on that
 * window, and arms a main-queue timer. Whichever comes first, the SelectionNotify or the timer,
 * ends in finish, which hands one result to every queued callback. A nonzero deadline_ marks a
 * request in flight.
 */
#include "platform/display/x11_primary_selection.h"

#include <cstdlib>
#include <cstring>

#include "platform/display/x11_selection_transfer.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::display {

namespace {
constexpr char kPropertyName[] = "VLM_PRIMARY";
}  // namespace

X11PrimarySelection::X11PrimarySelection(xcb_connection_t* connection, const X11Atoms& atoms, xcb_window_t root)
    : connection_(connection), atoms_(atoms), maxPropertyBytes_(maxSelectionPropertyBytes(connection)) {
    window_ = xcb_generate_id(connection);
    // The values follow the mask bits in ascending order: override-redirect first (1 keeps window
    // managers off this window), then the event mask for property changes.
    std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    auto* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(kPropertyName)), kPropertyName),
        nullptr);
    // When interning fails, property_ stays NONE and every later requestText finishes at once with
    // no text.
    if (atom) property_ = atom->atom;
    std::free(atom);
}

X11PrimarySelection::~X11PrimarySelection() {
    if (deadline_) dispatch::MainQueue::shared().cancelTimer(deadline_);
    xcb_destroy_window(connection_, window_);
}

void X11PrimarySelection::hostCopied() {
    xcb_set_selection_owner(connection_, window_, XCB_ATOM_PRIMARY, userTime_);
    owner_ = true;
    xcb_flush(connection_);
}

void X11PrimarySelection::requestText(std::function<void(std::optional<std::u16string>)> done) {
    waiting_.push_back(std::move(done));
    // While a request is in flight, this callback joins the queue. With no property atom there is
    // nowhere to receive an answer, so the queue is answered with nothing at once.
    if (deadline_ || property_ == XCB_ATOM_NONE) {
        if (property_ == XCB_ATOM_NONE) finish(std::nullopt);
        return;  // the answer under way serves this one too
    }
    // Clearing the property first keeps what is left of an earlier answer from being read as this
    // one.
    xcb_delete_property(connection_, window_, property_);
    xcb_convert_selection(connection_, window_, XCB_ATOM_PRIMARY, atoms_.UTF8_STRING, property_, userTime_);
    xcb_flush(connection_);
    // The timer holds only a weak reference, so a selection already destroyed is never touched;
    // the destructor also cancels a pending timer.
    std::weak_ptr<X11PrimarySelection> weak = weak_from_this();
    deadline_ = dispatch::MainQueue::shared().asyncAt(std::chrono::steady_clock::now() + kAnswerTimeout, [weak] {
        if (auto self = weak.lock()) {
            self->deadline_ = 0;
            self->finish(std::nullopt);
        }
    });
}

bool X11PrimarySelection::handleEvent(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
        case XCB_SELECTION_REQUEST: {
            const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
            if (request.owner != window_) return false;
            // Requests keep being answered after ownership is lost, but with no text, so the
            // requestor gets a refusal instead of waiting.
            bool ours = owner_ && request.selection == XCB_ATOM_PRIMARY;
            answerSelectionRequest(connection_, atoms_, request,
                                   ours ? appkit::Pasteboard::primarySelection().heldString() : std::nullopt,
                                   maxPropertyBytes_);
            return true;
        }
        case XCB_SELECTION_CLEAR: {
            const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
            if (clear.owner != window_) return false;
            owner_ = false;
            // Another application's text is selected now: a middle-click asks it.
            appkit::Pasteboard::primarySelection().lostOwnership();
            return true;
        }
        case XCB_SELECTION_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            if (notify.requestor != window_) return false;
            if (!deadline_) return true;  // too late: given up already
            // The answer came in time, so the timer is cancelled and deadline_ cleared before
            // finish, letting a callback start a new request.
            dispatch::MainQueue::shared().cancelTimer(deadline_);
            deadline_ = 0;
            if (notify.selection != XCB_ATOM_PRIMARY || notify.property != property_) {
                finish(std::nullopt);  // no owner, it has no text, or it names a property we did not ask for
                return true;
            }
            // Only text is text: a property never written (no type), of another type or the
            // announcement of chunks (INCR) is none.
            auto property = takeSelectionProperty(connection_, window_, property_, kMaxTextBytes);
            bool text = property && property->first == atoms_.UTF8_STRING;
            finish(text ? std::optional<std::string>(std::move(property->second)) : std::nullopt);
            return true;
        }
        case XCB_PROPERTY_NOTIFY:
            return reinterpret_cast<const xcb_property_notify_event_t&>(event).window == window_;
        default: return false;
    }
}

void X11PrimarySelection::finish(std::optional<std::string> utf8) {
    std::optional<std::u16string> text;
    // The UTF-8 is converted once, and the same result (text or nullopt) is copied to each waiting
    // callback.
    if (utf8) text = foundation::utf8ToUtf16(*utf8);
    // The queue is moved out and cleared before any callback runs, so a callback that calls
    // requestText again starts its own request rather than being swept into this loop.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& done : waiting) done(text);
}

}  // namespace vlm::display
