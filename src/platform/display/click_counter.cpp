#include "platform/display/click_counter.h"

#include <cstdlib>

namespace vlm::display {

int ClickCounter::press(std::uint32_t surface, int button, int x, int y, std::uint32_t timeMs) {
    // Server time wraps every 49 days; unsigned subtraction keeps the interval right across it.
    bool continues = count_ > 0 && surface == surface_ && button == button_ && timeMs - time_ <= kIntervalMs &&
                     std::abs(x - x_) <= kDistance && std::abs(y - y_) <= kDistance;
    count_ = continues ? count_ + 1 : 1;
    surface_ = surface;
    button_ = button;
    x_ = x;
    y_ = y;
    time_ = timeMs;
    return count_;
}

}  // namespace vlm::display
