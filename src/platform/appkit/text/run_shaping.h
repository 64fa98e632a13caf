#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/appkit/text/font_face.h"

namespace vlm::appkit {

// Shapes the code units [start, end) of `text` with one face in one direction, the rest of
// the text serving as context (Arabic letters join across the run's edges as they would in
// the text). The script is guessed from the run. Glyphs come in visual order, left to
// right; clusters are offsets in `text`.
void shapeRun(const FontFace& face, std::u16string_view text, std::size_t start, std::size_t end, bool rightToLeft,
              std::vector<FontFace::Glyph>& glyphs);

}  // namespace vlm::appkit
