#pragma once

#include <functional>
#include <vector>

#include "platform/appkit/drawing/bitmap.h"
#include "platform/foundation/geometry.h"

typedef struct _cairo_region cairo_region_t;

namespace vlm::appkit {

class GraphicsContext;

// The pixels of one surface (a window or a popup) and the region of them that must be
// painted again. Rectangles are in pixels from the top left.
class SurfaceBacking {
public:
    SurfaceBacking();
    ~SurfaceBacking();
    SurfaceBacking(const SurfaceBacking&) = delete;
    SurfaceBacking& operator=(const SurfaceBacking&) = delete;

    // A new size drops the pixels: everything is painted again.
    void setSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    void invalidate(foundation::Rect rect);
    void invalidateAll();
    bool needsDisplay() const;

    // Paints the dirty region: `paint` gets a context in pixel coordinates (y down) clipped
    // to it. Answers the rectangles that were painted (empty when nothing was dirty).
    std::vector<foundation::Rect> display(const std::function<void(GraphicsContext&)>& paint);

    const Bitmap& bitmap() const { return bitmap_; }

private:
    Bitmap bitmap_;
    int width_ = 0;
    int height_ = 0;
    cairo_region_t* dirty_;
};

}  // namespace vlm::appkit
