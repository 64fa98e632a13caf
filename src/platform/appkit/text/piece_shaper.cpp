#include "platform/appkit/text/piece_shaper.h"

namespace vlm::appkit {

PieceShaper::Cache& PieceShaper::threadCache(const std::shared_ptr<const FontFace>& face) {
    thread_local Cache cache;
    if (face != cache.face) {
        cache.shapes.clear();
        cache.advances.clear();
        cache.face = face;
    }
    return cache;
}

std::int64_t PieceShaper::advanceOf(char16_t c, const std::shared_ptr<const FontFace>& face) {
    Cache& cache = threadCache(face);
    if (auto it = cache.advances.find(c); it != cache.advances.end()) return it->second;
    shapeInto(std::u16string_view(&c, 1), *face, scratch_);
    return cache.advances[c] = scratch_.offsets.back();
}

void PieceShaper::shapeInto(std::u16string_view piece, const FontFace& face, Shape& out) {
    face.shape(piece, advances_, out.clusterStarts);
    out.offsets.resize(piece.size() + 1);
    out.offsets[0] = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) out.offsets[i + 1] = out.offsets[i] + advances_[i];
}

const PieceShaper::Shape& PieceShaper::shape(std::u16string_view piece,
                                             const std::shared_ptr<const FontFace>& face) {
    if (piece.size() > kMaxCachedLength) {
        shapeInto(piece, *face, scratch_);
        return scratch_;
    }
    Cache& cache = threadCache(face);
    if (auto it = cache.shapes.find(piece); it != cache.shapes.end()) return it->second;
    // Starting over when full keeps the bound without bookkeeping per entry; the words of
    // the text being edited come back within a few lines.
    if (cache.shapes.size() >= kMaxCachedPieces) cache.shapes.clear();
    Shape& shape = cache.shapes[std::u16string(piece)];
    shapeInto(piece, *face, shape);
    return shape;
}

}  // namespace vlm::appkit
