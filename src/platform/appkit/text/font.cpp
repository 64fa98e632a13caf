/*
 * Scales a font face to a point size and shares the system fonts across the process. The regular
 * and bold fonts each have a function-local `FontsOfFace`, which loads its face on first use under
 * its mutex and caches one `Font` per effective size. `widthOfString` adds up shaped advances in
 * font units and converts them with `scale_`.
 */
#include "platform/appkit/text/font.h"

#include "platform/appkit/text/run_shaping.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace vlm::appkit {

namespace {

double effectiveSize(double pointSize) {
    // NaN, infinities, zero and negative sizes all become the default, so they share one cache
    // entry.
    return std::isfinite(pointSize) && pointSize > 0 ? pointSize : Font::kDefaultSystemFontSize;
}

}  // namespace

Font::Font(std::shared_ptr<const FontFace> face, double pointSize)
    : face_(std::move(face)), pointSize_(effectiveSize(pointSize)) {
    if (!face_) throw std::invalid_argument("a font needs a font face");
    // For 13 points and 2048 units per em, scale_ is about 0.00635 points per unit.
    scale_ = pointSize_ / face_->unitsPerEm();
}

namespace {

// One face per file and one font per size, shared by every thread.
struct FontsOfFace {
    std::mutex mutex;
    std::shared_ptr<const FontFace> face;
    std::map<double, std::shared_ptr<const Font>> fonts;

    std::shared_ptr<const Font> ofSize(const char* path, double pointSize) {
        double size = effectiveSize(pointSize);
        std::lock_guard lock(mutex);
        auto it = fonts.find(size);
        if (it != fonts.end()) return it->second;
        // When loading throws, nothing is cached, the guard unlocks and the exception reaches the
        // caller.
        if (!face) face = FontFace::fromFile(path);  // a failure is retried on the next call
        auto font = std::make_shared<const Font>(face, size);
        fonts.emplace(size, font);
        return font;
    }
};

}  // namespace

std::shared_ptr<const Font> Font::systemFontOfSize(double pointSize) {
    static FontsOfFace regular;
    return regular.ofSize(kSystemFontPath, pointSize);
}

std::shared_ptr<const Font> Font::boldSystemFontOfSize(double pointSize) {
    static FontsOfFace bold;
    return bold.ofSize(kBoldSystemFontPath, pointSize);
}

double Font::widthOfString(std::u16string_view text) const {
    std::vector<std::int32_t> advances;
    std::vector<std::uint8_t> clusterStarts;
    shapeForMeasuring(*face_, text, advances, clusterStarts);
    // The sum is kept in 64 bits so that many 32-bit advances cannot overflow it.
    std::int64_t units = 0;
    for (std::int32_t a : advances) units += a;
    return static_cast<double>(units) * scale_;
}

}  // namespace vlm::appkit
