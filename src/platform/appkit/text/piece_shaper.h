#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/appkit/text/font_face.h"

namespace vlm::appkit {

// Shapes the pieces of a paragraph between two line-break opportunities, each on its own.
// Shaping piece by piece keeps measurement local: the width of a line depends only on its
// own text, so a paragraph can be broken again from any line without shaping what lies
// before or after it. Short pieces (words with their spaces) repeat a lot, so their shapes
// are kept in a bounded cache that all shapers of a thread share. One instance serves one
// thread.
class PieceShaper {
public:
    struct Shape {
        // Pen position before each code unit, in font units; offsets[size] is the width.
        std::vector<std::int64_t> offsets;
        // Whether a cluster starts at each code unit.
        std::vector<std::uint8_t> clusterStarts;
    };

    static constexpr std::size_t kMaxCachedLength = 64;
    static constexpr std::size_t kMaxCachedPieces = 4096;

    // Valid until the next call.
    const Shape& shape(std::u16string_view piece, const std::shared_ptr<const FontFace>& face);
    // The advance of one code unit shaped alone, in font units (white space that hangs is
    // measured so, which lets a run of spaces be measured without reading it).
    std::int64_t advanceOf(char16_t c, const std::shared_ptr<const FontFace>& face);

private:
    // Where the run of a long piece that begins at `start` ends.
    static std::size_t runEnd(std::u16string_view piece, std::size_t start);
    void shapeInto(std::u16string_view piece, const FontFace& face, Shape& out);

    // Looks pieces up without building a key string.
    struct PieceHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
    };

    struct Cache {
        std::shared_ptr<const FontFace> face;
        std::unordered_map<std::u16string, Shape, PieceHash, std::equal_to<>> shapes;
        std::unordered_map<char16_t, std::int64_t> advances;
    };
    // The cache of a thread, for `face`.
    static Cache& threadCache(const std::shared_ptr<const FontFace>& face);

    Shape scratch_;
    std::vector<std::int32_t> advances_;
};

}  // namespace vlm::appkit
