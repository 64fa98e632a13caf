#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "platform/display/screen_geometry.h"

namespace vlm::appkit {
class Bitmap;
}

namespace vlm::display {

// How popups (menus, lists, popover bubbles) show their rounded corners, arrows and
// shadows. While a compositing manager runs and the server has a 32-bit ARGB visual, a
// popup's window uses that visual and its pixels' alpha is honoured. Otherwise X shows no
// transparency, and the window is cut to the popup's shape with the shape extension, so
// that what lies under a corner is the screen's own pixels, whatever window they are.
class X11PopupVisual {
public:
    // Looks for the ARGB visual, the shape extension and the compositing manager's
    // selection of the screen. Main thread, once, before popups are made.
    void setUp(xcb_connection_t* connection, xcb_screen_t* screen, int screenNumber);

    // Whether a new popup is made with the ARGB visual: one exists and a compositing
    // manager runs now (asked each time, as one may start or stop).
    bool useArgb();
    xcb_visualtype_t* argbVisual() const { return argb_; }
    bool hasShape() const { return shape_; }

    // Creates an override-redirect popup window of the ARGB visual (with its own colour
    // map and border, as a window of another depth than its parent needs).
    xcb_window_t createArgbWindow(XRect geometry, std::uint32_t eventMask);

    // Cuts the window to the popup's pixels: every pixel at least half opaque, and any
    // pixel with some coverage inside `covered` (pixels from the popup's top left, the
    // part where the host knows what lies underneath and has composed it). Sent only when
    // the shape differs from `shape`, which keeps the last one sent.
    void applyShape(xcb_window_t window, const appkit::Bitmap& popup, XRect covered,
                    std::vector<xcb_rectangle_t>& shape);

    // The runs of a popup's pixels that the shape keeps, row by row.
    static std::vector<xcb_rectangle_t> shapeOf(const appkit::Bitmap& popup, XRect covered);

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_visualtype_t* argb_ = nullptr;
    xcb_colormap_t colormap_ = XCB_NONE;
    xcb_atom_t compositorSelection_ = XCB_ATOM_NONE;
    bool shape_ = false;
};

}  // namespace vlm::display
