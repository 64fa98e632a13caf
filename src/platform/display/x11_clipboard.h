#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "platform/appkit/pasteboard.h"
#include "platform/display/event_reader.h"
#include "platform/display/x11_atoms.h"

namespace vlm::display {

// The desktop's CLIPBOARD selection for the general pasteboard. When the host copies it
// becomes the selection's owner and answers other applications' requests (TARGETS,
// UTF8_STRING); a paste while another application owns it asks for UTF8_STRING and
// delivers the text when the answer arrives (whole or in INCR chunks), never waiting for it.
// Main thread only, except that the reader calls nothing here.
class X11Clipboard : public appkit::PasteboardProvider {
public:
    static constexpr std::size_t kMaxTextBytes = 64u << 20;
    // From the request: the owner's first answer must come within the first bound, and a
    // text sent in INCR chunks must be complete within the second, however it paces them.
    static constexpr std::chrono::seconds kAnswerTimeout{3};
    static constexpr std::chrono::seconds kTransferTimeout{10};

    X11Clipboard(xcb_connection_t* connection, const X11Atoms& atoms, xcb_window_t window, EventReader& reader);

    void hostCopied() override;
    void requestText(std::function<void(std::optional<std::u16string>)> done) override;

    // The time of the user's latest input, which selection requests carry.
    void setUserTime(xcb_timestamp_t time) { userTime_ = time; }

    // Events about the selection; each answers whether it was one of the clipboard's.
    bool handleEvent(const xcb_generic_event_t& event);
    // The reader's deadline passed: a read still under way past its own deadline ends empty.
    void answerTimedOut();

private:
    void answerRequest(const xcb_selection_request_event_t& request);
    void receive(const xcb_selection_notify_event_t& notify);
    void receiveChunk();
    // Reads and deletes the delivery property: its type and bytes, or nothing when unreadable or too big.
    std::optional<std::pair<xcb_atom_t, std::string>> takeProperty();
    void finish(std::optional<std::string> utf8);
    void setDeadline(std::chrono::steady_clock::time_point deadline);

    xcb_connection_t* connection_;
    const X11Atoms& atoms_;
    xcb_window_t window_;
    EventReader& reader_;
    xcb_timestamp_t userTime_ = XCB_CURRENT_TIME;
    bool owner_ = false;
    std::size_t maxPropertyBytes_;

    enum class Receiving { Nothing, Answer, Chunks };
    Receiving receiving_ = Receiving::Nothing;
    std::chrono::steady_clock::time_point requested_;
    std::chrono::steady_clock::time_point deadline_;
    std::string chunks_;
    std::vector<std::function<void(std::optional<std::u16string>)>> waiting_;
};

}  // namespace vlm::display
