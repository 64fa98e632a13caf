#include "platform/appkit/text/piece_shaper.h"

#include "platform/appkit/text/run_shaping.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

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
    shapeForMeasuring(face, piece, advances_, out.clusterStarts);
    out.offsets.resize(piece.size() + 1);
    out.offsets[0] = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) out.offsets[i + 1] = out.offsets[i] + advances_[i];
}

std::size_t PieceShaper::runEnd(std::u16string_view piece, std::size_t start) {
    // Never between a character and what attaches to it: the second half of a surrogate
    // pair, a combining mark, a variation selector, or either side of a joiner.
    auto attaches = [&](std::size_t i) {
        char16_t c = piece[i];
        if (U16_IS_TRAIL(c) || c == 0x200C || c == 0x200D || piece[i - 1] == 0x200D || (c >= 0xFE00 && c <= 0xFE0F))
            return true;
        auto type = u_charType(c);
        return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
    };
    std::size_t end = start + kMaxCachedLength;
    if (end >= piece.size()) return piece.size();
    while (end > start + 1 && attaches(end)) --end;
    if (end == start + 1)  // nothing but attached characters: run on to the next place that does not attach
        for (end = start + kMaxCachedLength; end < piece.size() && attaches(end);) ++end;
    return end;
}

const PieceShaper::Shape& PieceShaper::shape(std::u16string_view piece,
                                             const std::shared_ptr<const FontFace>& face) {
    if (piece.size() > kMaxCachedLength) {
        // A long piece (a word with no break opportunity in it, a pasted blob) is shaped in
        // runs of the cached length counted from its start, so typing at its end shapes one
        // run, not the whole piece again; only the runs' meeting points lose their kerning.
        Shape& out = scratch_;
        out.offsets.assign(1, 0);
        out.clusterStarts.clear();
        for (std::size_t start = 0; start < piece.size();) {
            std::size_t end = runEnd(piece, start);
            Shape attached;  // a run longer than the cached length, made only of attached characters
            if (end - start > kMaxCachedLength) shapeInto(piece.substr(start, end - start), *face, attached);
            const Shape& run = end - start > kMaxCachedLength ? attached : shape(piece.substr(start, end - start), face);
            const std::int64_t pen = out.offsets.back();
            for (std::size_t i = 1; i < run.offsets.size(); ++i) out.offsets.push_back(pen + run.offsets[i]);
            out.clusterStarts.insert(out.clusterStarts.end(), run.clusterStarts.begin(), run.clusterStarts.end());
            start = end;
        }
        return out;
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
