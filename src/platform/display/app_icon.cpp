#include "platform/display/app_icon.h"

#include <cairo.h>

#include <algorithm>

namespace vlm::display {

appkit::Bitmap drawAppIcon(int size) {
    size = std::clamp(size, 8, 1024);
    appkit::Bitmap bitmap(size, size);
    cairo_t* cr = cairo_create(bitmap.surface());
    cairo_scale(cr, size / 64.0, size / 64.0);

    // The tile: a rounded square in a deep blue-violet gradient.
    const double r = 14, x0 = 4, y0 = 4, x1 = 60, y1 = 60;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - r, y0 + r, r, -1.5708, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, 1.5708);
    cairo_arc(cr, x0 + r, y1 - r, r, 1.5708, 3.14159);
    cairo_arc(cr, x0 + r, y0 + r, r, 3.14159, 4.71239);
    cairo_close_path(cr);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 4, 0, 60);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.36, 0.42, 0.96);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.22, 0.18, 0.62);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);

    // The "V": two strokes meeting low in the tile.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 6.5);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 17, 17);
    cairo_line_to(cr, 30, 45);
    cairo_line_to(cr, 43, 17);
    cairo_stroke(cr);

    // A caret beside it: the desktop is where a session's messages are written.
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_move_to(cr, 49, 34);
    cairo_line_to(cr, 49, 46);
    cairo_stroke(cr);

    cairo_destroy(cr);
    cairo_surface_flush(bitmap.surface());
    return bitmap;
}

}  // namespace vlm::display
