#pragma once

#include "platform/foundation/geometry.h"

namespace vlm::appkit {

// The largest surface a window or a popup may have, whoever asks for the size (the driver,
// the JavaScript side, stored frames, the screen's window manager): X's coordinates end at
// 32,767, and a budget of pixels bounds what one picture and its copies cost (128 MB each).
inline constexpr int kMaxSurfaceSide = 32767;
inline constexpr long long kMaxSurfacePixels = 1LL << 25;

// The size within the limits: each side at most 32,767 (not a number counts as 0), then
// the height cut until the whole pixels fit the budget. A size within them is kept as it is.
foundation::Size clampSurfaceSize(foundation::Size size);

}  // namespace vlm::appkit
