#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "platform/appkit/pasteboard.h"
#include "platform/display/x11_atoms.h"

namespace vlm::display {

// The PRIMARY selection, beside the CLIPBOARD, for the primary-selection pasteboard: text
// the user selects is offered to other applications as X11 programs do (the host becomes
// the owner and answers TARGETS and UTF8_STRING), and a middle-click paste asks the owner
// for its text, delivered when the answer comes or given up after kAnswerTimeout. A text
// sent in INCR chunks is not taken (a middle-click paste of a very long selection pastes
// nothing). It has its own window, so its requests never mix with the clipboard's. Main
// thread only.
class X11PrimarySelection : public appkit::PasteboardProvider,
                            public std::enable_shared_from_this<X11PrimarySelection> {
public:
    static constexpr std::size_t kMaxTextBytes = 16u << 20;
    static constexpr std::chrono::seconds kAnswerTimeout{3};

    X11PrimarySelection(xcb_connection_t* connection, const X11Atoms& atoms, xcb_window_t root);
    ~X11PrimarySelection() override;

    void hostCopied() override;
    void requestText(std::function<void(std::optional<std::u16string>)> done) override;
    // The time of the user's latest input, which selection requests carry.
    void setUserTime(xcb_timestamp_t time) { userTime_ = time; }
    // Events about the PRIMARY selection; each answers whether it was one of them.
    bool handleEvent(const xcb_generic_event_t& event);

private:
    void finish(std::optional<std::string> utf8);

    xcb_connection_t* connection_;
    const X11Atoms& atoms_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;  // where an answer is delivered
    xcb_timestamp_t userTime_ = XCB_CURRENT_TIME;
    bool owner_ = false;
    std::size_t maxPropertyBytes_;
    std::uint64_t deadline_ = 0;  // the main queue's timer while an answer is awaited
    std::vector<std::function<void(std::optional<std::u16string>)>> waiting_;
};

}  // namespace vlm::display
