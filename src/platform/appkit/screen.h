#pragma once

#include "platform/foundation/geometry.h"

namespace vlm::appkit {

// The one display: 1920 × 1080 points unless a presenter reports the real screen's size.
// The visible frame leaves 25 points at the top for the desktop's own bar. Main thread only.
struct Screen {
    static constexpr double kTopBarHeight = 25;
    static foundation::Rect frame();
    static foundation::Rect visibleFrame();
    static void setSize(foundation::Size size);
};

}  // namespace vlm::appkit
