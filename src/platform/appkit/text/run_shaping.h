#pragma once

#include <cstddef>
#include <cstdint>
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

// Shapes `text` for measuring, answering as FontFace::shape does (advances in `face`'s
// units at the code unit where each cluster starts): runs of characters the face lacks are
// shaped with their fallback face, their advances brought to `face`'s units, and runs of
// right-to-left letters in their own direction. Text the face covers that reads left to
// right is shaped exactly as FontFace::shape shapes it.
void shapeForMeasuring(const FontFace& face, std::u16string_view text, std::vector<std::int32_t>& advances,
                       std::vector<std::uint8_t>& clusterStarts);

}  // namespace vlm::appkit
