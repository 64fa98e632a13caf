/*
 * Loads a font file once. HarfBuzz maps the file, FreeType opens that memory only to check the
 * font and read its em size and vertical metrics, and the HarfBuzz face and font are kept for
 * shaping. All shaping goes through one HarfBuzz buffer per thread: `shapeIntoBuffer` fills it,
 * and `shape` or `shapeGlyphs` read it straight away, before any other shaping on that thread can
 * overwrite it. The destructor releases the font, face and blob in the reverse order of their
 * creation.
 */
#include "platform/appkit/text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vlm::appkit {

namespace {

struct BufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

// Shaping may run on any thread; each thread reuses its own buffer.
hb_buffer_t* threadBuffer() {
    // Each thread creates its buffer on first use, and `BufferDeleter` destroys it when the thread
    // exits.
    thread_local std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    return buffer.get();
}

}  // namespace

std::shared_ptr<const FontFace> FontFace::fromFile(const std::string& path, unsigned index) {
    // The constructor is private, so `make_shared` cannot be used here. Any later throw lets the
    // shared_ptr run the destructor on what has been created so far.
    std::shared_ptr<FontFace> face(new FontFace());
    face->path_ = path;
    face->index_ = index;
    // Mapped: a big collection (a CJK font) costs only the pages shaping reads.
    face->blob_ = hb_blob_create_from_file_or_fail(path.c_str());
    if (!face->blob_) throw std::runtime_error("cannot read font file " + path + ": " + std::strerror(errno));
    unsigned size = 0;
    const char* data = hb_blob_get_data(face->blob_, &size);

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType to load " + path);
    FT_Face ftFace = nullptr;
    // FreeType reads the mapped bytes in place, and it is shut down again before this function
    // returns.
    FT_Error error = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data), static_cast<FT_Long>(size),
                                        static_cast<FT_Long>(index), &ftFace);
    // A colour font of bitmap strikes (emoji) is not scalable to FreeType, which then knows
    // no em or extents; its tables have them, as HarfBuzz reads them.
    const bool scalable = error == 0 && FT_IS_SCALABLE(ftFace) && ftFace->units_per_EM > 0;
    // A colour bitmap font is one FreeType opened but cannot scale, and that reports colour.
    const bool colourBitmaps = error == 0 && !scalable && FT_HAS_COLOR(ftFace);
    if (scalable) {
        face->unitsPerEm_ = ftFace->units_per_EM;
        face->ascender_ = ftFace->ascender;
        // FreeType's descender is negative below the baseline; it is negated so both distances are
        // stored as positive values.
        face->descender_ = -ftFace->descender;
    }
    if (ftFace) FT_Done_Face(ftFace);
    FT_Done_FreeType(library);

    face->face_ = hb_face_create(face->blob_, index);
    if (colourBitmaps) {
        // For bitmap colour fonts the em size and extents come from HarfBuzz's reading of the
        // tables.
        face->unitsPerEm_ = hb_face_get_upem(face->face_);
        hb_font_t* metrics = hb_font_create(face->face_);
        hb_font_extents_t extents{};
        hb_font_get_h_extents(metrics, &extents);
        hb_font_destroy(metrics);
        face->ascender_ = extents.ascender;
        face->descender_ = -extents.descender;
    }
    // Only a scalable font, or a colour bitmap font with a nonzero em, is accepted. The error code
    // is 0 when FreeType opened the file but it was neither.
    if (!scalable && !(colourBitmaps && face->unitsPerEm_ > 0))
        throw std::runtime_error("font file " + path + " is not a scalable font (FreeType error " +
                                 std::to_string(error) + ")");
    face->font_ = hb_font_create(face->face_);
    // The default scale is units per em, so positions come out in font units.
    hb_font_make_immutable(face->font_);
    return face;
}

FontFace::~FontFace() {
    hb_font_destroy(font_);
    hb_face_destroy(face_);
    hb_blob_destroy(blob_);
}

unsigned FontFace::shapeIntoBuffer(std::u16string_view text) const {
    hb_buffer_t* buffer = threadBuffer();
    // Clearing keeps the buffer's allocation for the next use.
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
                        static_cast<int>(text.size()));
    // Direction, script and language are guessed from the text itself.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font_, buffer, nullptr, 0);
    return hb_buffer_get_length(buffer);
}

void FontFace::shape(std::u16string_view text, std::vector<std::int32_t>& advances,
                     std::vector<std::uint8_t>& clusterStarts) const {
    // The vectors are sized before the empty check, so empty input gives empty vectors.
    advances.assign(text.size(), 0);
    clusterStarts.assign(text.size(), 0);
    if (text.empty()) return;

    unsigned count = shapeIntoBuffer(text);
    hb_buffer_t* buffer = threadBuffer();
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, nullptr);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    for (unsigned g = 0; g < count; ++g) {
        std::size_t cluster = infos[g].cluster;
        // Clusters outside the text are skipped, so writes stay within the vectors.
        if (cluster >= text.size()) continue;
        // All glyphs of a cluster add up at its first code unit. A single "fi" ligature glyph at
        // cluster 0 gives advances {w, 0} and clusterStarts {1, 0}.
        advances[cluster] += positions[g].x_advance;
        clusterStarts[cluster] = 1;
    }
}

void FontFace::shapeGlyphs(std::u16string_view text, std::vector<Glyph>& glyphs) const {
    glyphs.clear();
    if (text.empty()) return;
    unsigned count = shapeIntoBuffer(text);
    hb_buffer_t* buffer = threadBuffer();
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, nullptr);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    glyphs.reserve(count);
    for (unsigned g = 0; g < count; ++g)
        glyphs.push_back(Glyph{infos[g].codepoint, infos[g].cluster, positions[g].x_advance, positions[g].x_offset,
                               positions[g].y_offset});
}

}  // namespace vlm::appkit
