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
    return std::isfinite(pointSize) && pointSize > 0 ? pointSize : Font::kDefaultSystemFontSize;
}

}  // namespace

Font::Font(std::shared_ptr<const FontFace> face, double pointSize)
    : face_(std::move(face)), pointSize_(effectiveSize(pointSize)) {
    if (!face_) throw std::invalid_argument("a font needs a font face");
    scale_ = pointSize_ / face_->unitsPerEm();
}

std::shared_ptr<const Font> Font::systemFontOfSize(double pointSize) {
    static std::mutex mutex;
    static std::shared_ptr<const FontFace> face;
    static std::map<double, std::shared_ptr<const Font>> fonts;

    double size = effectiveSize(pointSize);
    std::lock_guard lock(mutex);
    auto it = fonts.find(size);
    if (it != fonts.end()) return it->second;
    if (!face) face = FontFace::fromFile(kSystemFontPath);  // a failure is retried on the next call
    auto font = std::make_shared<const Font>(face, size);
    fonts.emplace(size, font);
    return font;
}

double Font::widthOfString(std::u16string_view text) const {
    std::vector<std::int32_t> advances;
    std::vector<std::uint8_t> clusterStarts;
    shapeForMeasuring(*face_, text, advances, clusterStarts);
    std::int64_t units = 0;
    for (std::int32_t a : advances) units += a;
    return static_cast<double>(units) * scale_;
}

}  // namespace vlm::appkit
