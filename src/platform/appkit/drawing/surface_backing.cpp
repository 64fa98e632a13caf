/*
 * Keeps a surface's pixels in a Bitmap and the pixels still to repaint as a cairo region. setSize
 * and invalidate add to the region; display clips a fresh context to it, hands that to the paint
 * callback and empties it, so a caller checks needsDisplay, calls display, then presents the
 * returned rectangles.
 */
#include "platform/appkit/drawing/surface_backing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/surface_limits.h"

namespace vlm::appkit {

SurfaceBacking::SurfaceBacking() : dirty_(cairo_region_create()) {}

SurfaceBacking::~SurfaceBacking() { cairo_region_destroy(dirty_); }

void SurfaceBacking::setSize(int width, int height) {
    Size limited = clampSurfaceSize(Size{static_cast<double>(width), static_cast<double>(height)});
    // Sizes are limited by clampSurfaceSize and never below 1 by 1.
    width = std::max(static_cast<int>(limited.width), 1);
    height = std::max(static_cast<int>(limited.height), 1);
    // The same size with an existing bitmap keeps its pixels and marks nothing dirty.
    if (width == width_ && height == height_ && !bitmap_.isNull()) return;
    width_ = width;
    height_ = height;
    bitmap_ = Bitmap(width, height);
    invalidateAll();
}

void SurfaceBacking::invalidate(foundation::Rect rect) {
    // Whole pixels that the rectangle touches, kept inside the surface.
    double x1 = std::max(0.0, std::floor(rect.minX())), y1 = std::max(0.0, std::floor(rect.minY()));
    double x2 = std::min<double>(width_, std::ceil(rect.maxX())), y2 = std::min<double>(height_, std::ceil(rect.maxY()));
    if (!(x2 > x1 && y2 > y1)) return;
    cairo_rectangle_int_t r{static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1),
                            static_cast<int>(y2 - y1)};
    cairo_region_union_rectangle(dirty_, &r);
}

void SurfaceBacking::invalidateAll() { invalidate(foundation::makeRect(0, 0, width_, height_)); }

bool SurfaceBacking::needsDisplay() const { return !cairo_region_is_empty(dirty_); }

std::vector<foundation::Rect> SurfaceBacking::display(const std::function<void(GraphicsContext&)>& paint) {
    std::vector<foundation::Rect> painted;
    if (bitmap_.isNull() || cairo_region_is_empty(dirty_)) return painted;
    // Destroyed however the painting ends: a drawing that throws leaves no context behind.
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(bitmap_.surface()), cairo_destroy);
    int count = cairo_region_num_rectangles(dirty_);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(dirty_, i, &r);
        cairo_rectangle(cr.get(), r.x, r.y, r.width, r.height);
        painted.push_back(foundation::makeRect(r.x, r.y, r.width, r.height));
    }
    cairo_clip(cr.get());
    // The region is swapped for an empty one before painting, so anything invalidated during paint
    // is kept for the next display.
    cairo_region_t* toPaint = std::exchange(dirty_, cairo_region_create());
    try {
        GraphicsContext context(cr.get(), true);
        paint(context);
    } catch (...) {
        // What was not painted is still to paint.
        cairo_region_union(dirty_, toPaint);
        cairo_region_destroy(toPaint);
        throw;
    }
    cairo_region_destroy(toPaint);
    // The context is destroyed before the flush, so the surface's pixels are complete when the
    // bitmap is read.
    cr.reset();
    cairo_surface_flush(bitmap_.surface());
    return painted;
}

}  // namespace vlm::appkit
