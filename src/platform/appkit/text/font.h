#pragma once

#include <memory>
#include <string_view>

#include "platform/appkit/text/font_face.h"

namespace vlm::appkit {

// A font face at a point size. Metrics and advances are the face's unscaled values times
// pointSize / unitsPerEm, in doubles.
class Font {
public:
    static constexpr double kDefaultSystemFontSize = 13;
    static constexpr const char* kSystemFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldSystemFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // The system font (DejaVu Sans) of a size; one shared instance per size, safe to call
    // from any thread. A size that is not positive and finite gives the 13-point font.
    // Throws std::runtime_error naming the font file when it cannot be loaded.
    static std::shared_ptr<const Font> systemFontOfSize(double pointSize);
    // The bold system font (DejaVu Sans Bold), by the same rules.
    static std::shared_ptr<const Font> boldSystemFontOfSize(double pointSize);

    // Same size rule as systemFontOfSize. Throws std::invalid_argument for a null face.
    Font(std::shared_ptr<const FontFace> face, double pointSize);

    double pointSize() const { return pointSize_; }
    double ascender() const { return face_->ascender() * scale_; }
    double descender() const { return face_->descender() * scale_; }
    double lineHeight() const { return (face_->ascender() + face_->descender()) * scale_; }
    // Points per font unit.
    double scale() const { return scale_; }
    const FontFace& face() const { return *face_; }
    const std::shared_ptr<const FontFace>& sharedFace() const { return face_; }

    // Advance width of `text` shaped as measuring shapes it: one run, but for runs of the
    // other direction and of characters a fallback font shows.
    double widthOfString(std::u16string_view text) const;

private:
    std::shared_ptr<const FontFace> face_;
    double pointSize_;
    double scale_ = 0;
};

}  // namespace vlm::appkit
