#pragma once

#include "platform/foundation/geometry.h"

namespace vlm::appkit {

// The one display of the headless desktop: 1920 × 1080 points, with the menu bar's 25
// points at the top outside the visible frame.
struct Screen {
    static foundation::Rect frame() { return foundation::makeRect(0, 0, 1920, 1080); }
    static foundation::Rect visibleFrame() { return foundation::makeRect(0, 0, 1920, 1055); }
};

}  // namespace vlm::appkit
