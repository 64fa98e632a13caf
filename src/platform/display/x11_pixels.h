#pragma once

#include <cstdint>
#include <vector>

#include <xcb/xcb.h>

#include "platform/foundation/geometry.h"

namespace vlm::appkit {
class Bitmap;
}

namespace vlm::display {

// Puts rectangles of a window's backing image into its X window, and nothing more: through
// shared memory segments where the server offers MIT-SHM (a request of a few dozen bytes per
// rectangle), else as plain PutImage requests of the rectangle's own pixels. Nothing waits
// for the server: after each frame a message to a window of its own comes back as an event
// once the server has handled everything before it, which frees the segment the frame used
// and, until then, keeps `settle` waiting, so that a settled host has its pixels on screen.
// Main thread only.
class X11Pixels {
public:
    X11Pixels(xcb_connection_t* connection, const xcb_screen_t& screen);
    ~X11Pixels();
    X11Pixels(const X11Pixels&) = delete;
    X11Pixels& operator=(const X11Pixels&) = delete;

    // Whether the screen's pixels are laid out as the backing image's (32 bits, x8r8g8b8, least
    // significant byte first), so that its bytes go to the server as they are.
    bool canPut() const { return canPut_; }
    // Copies the rectangles (window coordinates, clipped to the image) and flushes. Needs canPut().
    void put(xcb_window_t window, const appkit::Bitmap& pixels, const std::vector<foundation::Rect>& rects);
    // Takes the events that are this object's own (a frame's end reached the server).
    bool handleEvent(const xcb_generic_event_t& event);

private:
    struct Segment {
        std::uint32_t id = 0;  // the server's name for it
        int shmid = -1;
        std::uint8_t* data = nullptr;
        std::size_t size = 0;
        std::uint32_t busyUntil = 0;  // the frame whose end frees it; 0 when free
    };
    struct Box {
        int x, y, width, height;
    };

    // A free segment of at least `bytes`, made or grown as needed; null when there is none.
    Segment* freeSegment(std::size_t bytes);
    bool attach(Segment& segment, std::size_t bytes);
    void detach(Segment& segment);
    void putShared(xcb_window_t window, const appkit::Bitmap& pixels, const std::vector<Box>& boxes, Segment& segment);
    void putPlain(xcb_window_t window, const appkit::Bitmap& pixels, const std::vector<Box>& boxes);
    void endFrame(Segment* segment);

    xcb_connection_t* connection_;
    std::uint8_t depth_ = 0;
    xcb_gcontext_t gc_ = 0;
    xcb_window_t fenceWindow_ = 0;
    bool canPut_ = false;
    bool shmPresent_ = false;
    std::size_t maxRequestBytes_ = 0;
    Segment segments_[2];
    std::uint32_t framesSent_ = 0;
    std::uint32_t framesDone_ = 0;
};

}  // namespace vlm::display
