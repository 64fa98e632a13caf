/*
 * Decides how popups show transparency on X. setUp finds the first 32-bit TrueColor visual with
 * 8-bit red, green and blue masks and makes a colormap for it. It also notes whether the SHAPE
 * extension is present and interns the screen's compositing-manager selection atom. useArgb asks
 * the server, on each call, whether that selection has an owner, and createArgbWindow makes popup
 * windows in the ARGB visual. For other popups, shapeOf turns the popup's bitmap into
 * one-pixel-high runs of kept pixels, and applyShape sends those runs as the bounding shape only
 * when they changed.
 */
#include "platform/display/x11_popup_visual.h"

#include <xcb/shape.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/appkit/drawing/bitmap.h"

namespace vlm::display {

void X11PopupVisual::setUp(xcb_connection_t* connection, xcb_screen_t* screen, int screenNumber) {
    connection_ = connection;
    screen_ = screen;
    // The outer loop also stops once argb_ is set, so the first matching visual found wins.
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0 && !argb_; xcb_depth_next(&depths)) {
        if (depths.data->depth != 32) continue;
        for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem > 0; xcb_visualtype_next(&v)) {
            // Eight bits each of red, green and blue; the rest is alpha.
            if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                v.data->green_mask == 0x00ff00 && v.data->blue_mask == 0x0000ff) {
                argb_ = v.data;
                break;
            }
        }
    }
    if (argb_) {
        colormap_ = xcb_generate_id(connection);
        // A window in a visual other than the root's needs a colormap of that visual. AllocNone
        // reserves no entries, which is all a TrueColor visual needs.
        xcb_create_colormap(connection, XCB_COLORMAP_ALLOC_NONE, colormap_, screen->root, argb_->visual_id);
    }
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    shape_ = shape && shape->present;
    // For example, screen 0 gives _NET_WM_CM_S0, whose owner is the running compositing manager.
    std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    auto* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    if (atom) compositorSelection_ = atom->atom;
    std::free(atom);
}

bool X11PopupVisual::useArgb() {
    // Without a visual or an interned atom, the answer is false with no round trip to the server.
    if (!argb_ || compositorSelection_ == XCB_ATOM_NONE) return false;
    // This is one round trip per call, so a compositing manager that starts or stops is noticed by
    // the next popup.
    auto* owner = xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, compositorSelection_),
                                                nullptr);
    bool composited = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return composited;
}

xcb_window_t X11PopupVisual::createArgbWindow(XRect g, std::uint32_t eventMask) {
    xcb_window_t id = xcb_generate_id(connection_);
    // Value order follows the attribute bits: background pixel, border pixel, override
    // redirect, save under, event mask, colour map.
    std::uint32_t values[] = {0, 0, 1, 1, eventMask, colormap_};
    // A window of depth 32 cannot take its parent's border or colormap, so both are given
    // explicitly. Pixel 0 in ARGB is fully transparent.
    xcb_create_window(connection_, 32, id, screen_->root, static_cast<std::int16_t>(g.x), static_cast<std::int16_t>(g.y),
                      static_cast<std::uint16_t>(g.width), static_cast<std::uint16_t>(g.height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, argb_->visual_id,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_SAVE_UNDER |
                          XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                      values);
    return id;
}

std::vector<xcb_rectangle_t> X11PopupVisual::shapeOf(const appkit::Bitmap& popup, XRect covered) {
    std::vector<xcb_rectangle_t> runs;
    const int width = popup.width(), height = popup.height();
    const std::uint8_t* data = popup.data();
    if (!data) return runs;
    const int stride = popup.stride();
    // Computed as long so that x plus width cannot overflow an int.
    const long coveredRight = static_cast<long>(covered.x) + covered.width;
    const long coveredBottom = static_cast<long>(covered.y) + covered.height;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        bool rowCovered = y >= covered.y && y < coveredBottom;
        int start = -1;
        // x runs up to and including width, so a run that reaches the right edge is closed when x
        // equals width.
        for (int x = 0; x <= width; ++x) {
            bool keep = false;
            if (x < width) {
                std::uint32_t alpha = row[x] >> 24;
                keep = alpha >= 128 || (alpha > 0 && rowCovered && x >= covered.x && x < coveredRight);
            }
            if (keep && start < 0) start = x;
            if (!keep && start >= 0) {
                // Each run is a rectangle one row high. For example, kept pixels 2 to 5 of row 3
                // give {2, 3, 4, 1}.
                runs.push_back(xcb_rectangle_t{static_cast<std::int16_t>(start), static_cast<std::int16_t>(y),
                                               static_cast<std::uint16_t>(x - start), 1});
                start = -1;
            }
        }
    }
    return runs;
}

void X11PopupVisual::applyShape(xcb_window_t window, const appkit::Bitmap& popup, XRect covered,
                                std::vector<xcb_rectangle_t>& shape) {
    if (!shape_) return;
    auto runs = shapeOf(popup, covered);
    auto same = [](const xcb_rectangle_t& a, const xcb_rectangle_t& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    // Runs identical to the last ones sent mean no request at all.
    if (runs.size() == shape.size() && std::equal(runs.begin(), runs.end(), shape.begin(), same)) return;
    shape = std::move(runs);
    // The runs are produced row by row, left to right, without overlap, and each is one row high,
    // which is what YX-banded ordering promises the server.
    xcb_shape_rectangles(connection_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, window, 0,
                         0, static_cast<std::uint32_t>(shape.size()), shape.data());
}

}  // namespace vlm::display
