#include "platform/appkit/drawing/surface_limits.h"

#include <algorithm>
#include <cmath>

namespace vlm::appkit {

namespace {
double side(double value) { return std::isnan(value) ? 0.0 : std::min(value, double{kMaxSurfaceSide}); }
}  // namespace

foundation::Size clampSurfaceSize(foundation::Size size) {
    double width = side(size.width), height = side(size.height);
    // A surface has at least one whole pixel each way, and its sides are rounded up.
    double columns = std::max(1.0, std::ceil(width));
    double rows = std::floor(static_cast<double>(kMaxSurfacePixels) / columns);
    return foundation::Size{width, std::min(height, rows)};
}

}  // namespace vlm::appkit
