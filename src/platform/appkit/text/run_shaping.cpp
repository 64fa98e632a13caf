#include "platform/appkit/text/run_shaping.h"

#include <hb.h>

#include <memory>

namespace vlm::appkit {

namespace {

struct BufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

// Shaping may run on any thread; each thread reuses its own buffer.
hb_buffer_t* runBuffer() {
    thread_local std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    return buffer.get();
}

}  // namespace

void shapeRun(const FontFace& face, std::u16string_view text, std::size_t start, std::size_t end, bool rightToLeft,
              std::vector<FontFace::Glyph>& glyphs) {
    glyphs.clear();
    if (end <= start || end > text.size()) return;
    hb_buffer_t* buffer = runBuffer();
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(start), static_cast<int>(end - start));
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face.harfBuzzFont(), buffer, nullptr, 0);
    unsigned count = hb_buffer_get_length(buffer);
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, nullptr);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    glyphs.reserve(count);
    for (unsigned g = 0; g < count; ++g)
        glyphs.push_back(FontFace::Glyph{infos[g].codepoint, infos[g].cluster, positions[g].x_advance,
                                         positions[g].x_offset, positions[g].y_offset});
}

}  // namespace vlm::appkit
