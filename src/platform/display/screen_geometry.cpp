#include "platform/display/screen_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vlm::display {

namespace {
// X coordinates are 16-bit on the wire; a frame far off any screen is kept within them.
std::int32_t clampCoordinate(double v) { return static_cast<std::int32_t>(std::clamp(std::round(v), -32768.0, 32767.0)); }
std::uint32_t clampExtent(double v) {
    if (!(v >= 1)) return 1;  // also NaN
    return static_cast<std::uint32_t>(std::min(std::ceil(v), 32767.0));
}
}  // namespace

XRect ScreenGeometry::toX(foundation::Rect f) const {
    return XRect{clampCoordinate(f.minX()), clampCoordinate(screenHeight_ - f.maxY()), clampExtent(f.size.width),
                 clampExtent(f.size.height)};
}

foundation::Rect ScreenGeometry::toModel(XRect r) const {
    return foundation::makeRect(r.x, screenHeight_ - r.y - static_cast<double>(r.height), r.width, r.height);
}

}  // namespace vlm::display
