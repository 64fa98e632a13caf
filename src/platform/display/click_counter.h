#pragma once

#include <cstdint>

namespace vlm::display {

// Counts the presses of a multiple click: a press of the same button soon enough after the
// last one and near enough to it continues the count, anything else starts at 1.
class ClickCounter {
public:
    static constexpr std::uint32_t kIntervalMs = 400;
    static constexpr int kDistance = 4;  // pixels, either way

    // A press of `button` at (x, y) on the surface `surface` at X server time `timeMs`;
    // answers its click count.
    int press(std::uint32_t surface, int button, int x, int y, std::uint32_t timeMs);

private:
    std::uint32_t surface_ = 0;
    int button_ = -1;
    int x_ = 0;
    int y_ = 0;
    std::uint32_t time_ = 0;
    int count_ = 0;
};

}  // namespace vlm::display
