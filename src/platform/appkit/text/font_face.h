#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace vlm::appkit {

// A font file loaded once: FreeType validates it and gives the vertical metrics, HarfBuzz
// shapes with it. Everything is in unscaled font units (no hinting), so measurements are the
// same on every machine. Immutable after loading and safe to share between threads.
class FontFace {
public:
    // Throws std::runtime_error naming `path` when the file cannot be read or is not a
    // scalable font (or a colour font, whose glyphs may be pictures). `index` chooses a face
    // of a font collection. The file is mapped, not copied.
    static std::shared_ptr<const FontFace> fromFile(const std::string& path, unsigned index = 0);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& path() const { return path_; }
    unsigned index() const { return index_; }
    unsigned unitsPerEm() const { return unitsPerEm_; }
    // Distances above and below the baseline, both positive, in font units.
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }

    // Shapes `text` (one direction and script, guessed from its content). `advances[i]` gets
    // the advance in font units of the cluster that starts at code unit i (0 inside a
    // cluster) and `clusterStarts[i]` tells whether a cluster starts there. Both are resized
    // to text.size(). Unpaired surrogates shape as U+FFFD.
    void shape(std::u16string_view text, std::vector<std::int32_t>& advances,
               std::vector<std::uint8_t>& clusterStarts) const;

    // One glyph of a shaped run, positions in font units.
    struct Glyph {
        std::uint32_t id = 0;
        std::uint32_t cluster = 0;  // code unit offset in the text
        std::int32_t xAdvance = 0;
        std::int32_t xOffset = 0;
        std::int32_t yOffset = 0;  // upwards
    };
    // Shapes `text` as `shape` does, answering the glyphs themselves (for drawing).
    void shapeGlyphs(std::u16string_view text, std::vector<Glyph>& glyphs) const;
    // The HarfBuzz font (unscaled: positions in font units), for shaping runs of a known
    // direction in the context of a longer text.
    hb_font_t* harfBuzzFont() const { return font_; }

private:
    FontFace() = default;
    // Shapes into the calling thread's buffer; answers the glyph count.
    unsigned shapeIntoBuffer(std::u16string_view text) const;

    std::string path_;
    unsigned index_ = 0;
    unsigned unitsPerEm_ = 0;
    int ascender_ = 0;
    int descender_ = 0;
    hb_blob_t* blob_ = nullptr;
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
};

}  // namespace vlm::appkit
