#include "platform/appkit/text/piece_shaper.h"

namespace vlm::appkit {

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
    if (face != cacheFace_) {
        cache_.clear();
        cacheFace_ = face;
    }
    if (auto it = cache_.find(piece); it != cache_.end()) return it->second;
    // Starting over when full keeps the bound without bookkeeping per entry; the words of
    // the text being edited come back within a few lines.
    if (cache_.size() >= kMaxCachedPieces) cache_.clear();
    Shape& shape = cache_[std::u16string(piece)];
    shapeInto(piece, *face, shape);
    return shape;
}

}  // namespace vlm::appkit
