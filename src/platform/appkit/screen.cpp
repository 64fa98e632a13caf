/*
 * Keeps the screen size in a function-local static. setSize ignores sizes that are not positive,
 * and visibleFrame removes the top bar only when the screen is taller than it.
 */
#include "platform/appkit/screen.h"

namespace vlm::appkit {

namespace {
foundation::Size& screenSize() {
    static foundation::Size size{1920, 1080};
    return size;
}
}  // namespace

foundation::Rect Screen::frame() { return foundation::makeRect(0, 0, screenSize().width, screenSize().height); }

foundation::Rect Screen::visibleFrame() {
    auto s = screenSize();
    return foundation::makeRect(0, 0, s.width, s.height > kTopBarHeight ? s.height - kTopBarHeight : s.height);
}

void Screen::setSize(foundation::Size size) {
    if (size.width > 0 && size.height > 0) screenSize() = size;
}

}  // namespace vlm::appkit
