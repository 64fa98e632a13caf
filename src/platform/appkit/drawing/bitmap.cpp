/*
 * Wraps a cairo ARGB32 image surface that the Bitmap owns alone. Moves hand over the surface and
 * leave the source null, and copying is explicit through copy(). Reads flush pending drawing
 * first, and the PNG encoding goes into a string that writePng saves with an atomic file write.
 */
#include "platform/appkit/drawing/bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/foundation/atomic_file.h"

namespace vlm::appkit {

// Sizes below 1 are raised to 1, so Bitmap(0, 5) asks cairo for a 1 by 5 surface.
Bitmap::Bitmap(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    // Too big for cairo, or no memory for it: no image at all, rather than one without pixels.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        width_ = height_ = 0;
    }
}

Bitmap::~Bitmap() {
    if (surface_) cairo_surface_destroy(surface_);
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this != &other) {
        // The old surface is released before the new one is taken; the self-move check keeps this
        // from destroying the surface being moved in.
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

Bitmap Bitmap::copy() const {
    if (!surface_) return {};
    Bitmap out(width_, height_);
    if (out.isNull()) return out;
    cairo_surface_flush(surface_);
    // The copy has the same format and width, hence the same stride, so one block of stride times
    // height bytes covers every row. mark_dirty then tells cairo the pixels changed behind its
    // back.
    std::memcpy(cairo_image_surface_get_data(out.surface_), cairo_image_surface_get_data(surface_),
                static_cast<std::size_t>(stride()) * static_cast<std::size_t>(height_));
    cairo_surface_mark_dirty(out.surface_);
    return out;
}

const std::uint8_t* Bitmap::data() const {
    if (!surface_) return nullptr;
    // Flushing first makes drawing that is still pending visible in the returned bytes.
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

int Bitmap::stride() const { return surface_ ? cairo_image_surface_get_stride(surface_) : 0; }

std::uint32_t Bitmap::pixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    std::uint32_t pixel;
    // Each pixel is one native 32-bit word. For example, with a stride of 40, the pixel at (2, 1)
    // starts at byte 40 + 8 = 48. memcpy avoids an unaligned read.
    std::memcpy(&pixel, data() + static_cast<std::ptrdiff_t>(y) * stride() + x * 4, sizeof pixel);
    return pixel;
}

namespace {
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

std::string Bitmap::pngData() const {
    std::string out;
    // A failed encoding may already have appended part of the data, so the output is cleared and
    // callers see either the whole PNG or nothing.
    if (surface_ && cairo_surface_write_to_png_stream(surface_, appendToString, &out) != CAIRO_STATUS_SUCCESS)
        out.clear();
    return out;
}

bool Bitmap::writePng(const std::string& path) const {
    // A picture that cannot be encoded leaves the file as it was.
    std::string png = pngData();
    if (png.empty()) {
        // No image to write is reported as EINVAL without touching the file.
        errno = EINVAL;
        return false;
    }
    return foundation::writeFileAtomically(path, png);
}

}  // namespace vlm::appkit
