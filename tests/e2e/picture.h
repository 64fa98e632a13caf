#pragma once

// A window's pixels as ui.screenshot writes them, and probes on them.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace vlm::e2e {

struct Box {
    int x, y, width, height;
};

// A PNG read back into pixels (0xAARRGGBB from the top left).
class Picture {
public:
    explicit Picture(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return ok() ? cairo_image_surface_get_width(surface_) : 0; }
    int height() const { return ok() ? cairo_image_surface_get_height(surface_) : 0; }
    std::uint32_t at(int x, int y) const {
        if (!ok() || x < 0 || y < 0 || x >= width() || y >= height()) return 0;
        const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }

private:
    cairo_surface_t* surface_;
};

// The largest difference between two pixels over their colour channels.
inline int channelDistance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

inline int brightness(std::uint32_t p) {
    return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
}

// Pixels that differ by more than a shade (anti-aliasing may move an edge by one): a
// changed look moves many. Pictures of different sizes differ everywhere.
inline int differingPixels(const Picture& a, const Picture& b) {
    if (a.width() != b.width() || a.height() != b.height()) return std::max(a.width() * a.height(), b.width() * b.height());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (channelDistance(a.at(x, y), b.at(x, y)) > 16) ++differing;
    return differing;
}

// Pixels of the box that differ from the colour by more than the tolerance: ink.
inline int inkIn(const Picture& picture, Box box, std::uint32_t background, int tolerance = 40) {
    int ink = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            if (channelDistance(picture.at(x, y), background) > tolerance) ++ink;
    return ink;
}

}  // namespace vlm::e2e
