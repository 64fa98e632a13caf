#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace vlm::appkit {

// An RGB image of whole pixels (premultiplied ARGB, one point = one pixel), the backing
// store of a window and what screenshots are made of. An image that cannot be made (too
// big, no memory) is null.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height);
    ~Bitmap();
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool isNull() const { return surface_ == nullptr; }
    cairo_surface_t* surface() const { return surface_; }

    // A copy of the pixels.
    Bitmap copy() const;
    // The pixel at (x, y) from the top left as 0xAARRGGBB; 0 outside the image.
    std::uint32_t pixelAt(int x, int y) const;
    const std::uint8_t* data() const;
    int stride() const;

    // The image as PNG bytes: the same pixels always give the same bytes. Empty when there
    // is no image or it cannot be encoded.
    std::string pngData() const;
    // Writes the PNG; false (with errno set) when there is none or the file cannot be
    // written, and then the file is left as it was.
    bool writePng(const std::string& path) const;

private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace vlm::appkit
