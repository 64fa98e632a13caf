#pragma once

#include <cstdint>

#include "platform/foundation/geometry.h"

namespace vlm::display {

// A rectangle of the X screen: whole pixels, origin at the top left, y down.
struct XRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    friend bool operator==(const XRect&, const XRect&) = default;
};

// The one conversion between the model's screen (origin bottom left, y up, in points) and
// the X screen (origin top left, y down, in pixels; one point is one pixel). Everything in
// the presenter that places a surface or reads a move goes through here.
class ScreenGeometry {
public:
    explicit ScreenGeometry(double screenHeight) : screenHeight_(screenHeight) {}

    // Where a surface with this model frame sits on the X screen; never empty (X windows
    // are at least one pixel).
    XRect toX(foundation::Rect modelFrame) const;
    // The model frame of a surface the X screen shows at this rectangle.
    foundation::Rect toModel(XRect rect) const;

private:
    double screenHeight_;
};

}  // namespace vlm::display
