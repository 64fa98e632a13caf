/*
 * Shapes text with HarfBuzz, either as one run in one face and direction (shapeRun) or as a whole
 * piece for measuring (shapeForMeasuring). shapeForMeasuring splits the text into font runs, then
 * each font run into stretches of one strong direction. It shapes each stretch with shapeRun and
 * adds every glyph's advance to the code unit where its cluster starts, scaling fallback advances
 * to the main face's units. Text that needs one run in the main face, with no reordering, goes
 * straight to FontFace::shape.
 */
#include "platform/appkit/text/run_shaping.h"

#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/appkit/text/bidi_runs.h"
#include "platform/appkit/text/font_fallback.h"

namespace vlm::appkit {

namespace {

struct BufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

// Shaping may run on any thread; each thread reuses its own buffer.
hb_buffer_t* runBuffer() {
    // One buffer per thread, kept until the thread ends; shapeRun clears its contents before each
    // use, so nothing carries over from one run to the next.
    thread_local std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    return buffer.get();
}

// The stretches of text[start, end) between changes of strong direction, neutral and weak
// characters going with the stretch they follow: enough to shape each in its direction for
// measuring, whatever order the lines later show them in.
template <class Body>
void forEachDirection(std::u16string_view text, std::size_t start, std::size_t end, Body&& body) {
    std::size_t runStart = start;
    int direction = -1;  // unknown until the first strong character
    for (std::size_t i = start; i < end;) {
        std::size_t at = i;
        UChar32 c = text[i++];
        // A lead surrogate with a trail inside the range is combined, so the direction of the
        // supplementary character is looked up; an unpaired surrogate is looked up as itself.
        if (U16_IS_LEAD(c) && i < end && U16_IS_TRAIL(text[i])) c = U16_GET_SUPPLEMENTARY(c, text[i++]);
        UCharDirection d = u_charDirection(c);
        // Only L, R and AL count as strong; digits and neutrals get -1 and stay with the stretch
        // they follow. Example: "ab אב 12" gives "ab " left to right, then "אב 12" right to left.
        int strong = d == U_LEFT_TO_RIGHT ? 0 : (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC) ? 1 : -1;
        if (strong < 0 || strong == direction) continue;
        if (direction >= 0) {
            // Closes the stretch so far at the character that changed direction, which opens the
            // next one.
            body(runStart, at, direction == 1);
            runStart = at;
        }
        direction = strong;
    }
    // The last stretch always reaches `end`; with no strong character at all, direction stays -1
    // and the whole range is shaped left to right.
    body(runStart, end, direction == 1);
}

}  // namespace

void shapeForMeasuring(const FontFace& face, std::u16string_view text, std::vector<std::int32_t>& advances,
                       std::vector<std::uint8_t>& clusterStarts) {
    std::vector<FontRun> runs = fontRuns(face, text, 0, text.size());
    if (runs.size() <= 1 && (runs.empty() || !runs[0].fallback) && !needsReordering(text)) {
        face.shape(text, advances, clusterStarts);
        return;
    }
    // Zeroed so that several glyphs of one cluster add up, and code units inside a cluster keep
    // advance 0 and no cluster start.
    advances.assign(text.size(), 0);
    clusterStarts.assign(text.size(), 0);
    // Reused across calls on the same thread, so its capacity is kept.
    thread_local std::vector<FontFace::Glyph> glyphs;
    for (const FontRun& run : runs) {
        const FontFace& shownWith = run.fallback ? *run.fallback : face;
        // Example: a main face of 2048 units per em and a fallback of 1000 give 2.048, so a
        // fallback advance of 500 becomes lround(1024.0) = 1024.
        const double toMainUnits = static_cast<double>(face.unitsPerEm()) / shownWith.unitsPerEm();
        forEachDirection(text, run.start, run.end, [&](std::size_t start, std::size_t end, bool rightToLeft) {
            shapeRun(shownWith, text, start, end, rightToLeft, glyphs);
            for (const auto& g : glyphs) {
                // Clusters are offsets in the whole text; clamping keeps the index inside the
                // vectors.
                std::size_t cluster = std::min<std::size_t>(g.cluster, text.size() - 1);
                advances[cluster] += run.fallback ? static_cast<std::int32_t>(std::lround(g.xAdvance * toMainUnits))
                                                  : g.xAdvance;
                clusterStarts[cluster] = 1;
            }
        });
    }
}

void shapeRun(const FontFace& face, std::u16string_view text, std::size_t start, std::size_t end, bool rightToLeft,
              std::vector<FontFace::Glyph>& glyphs) {
    glyphs.clear();
    // An empty or out-of-range run yields no glyphs.
    if (end <= start || end > text.size()) return;
    hb_buffer_t* buffer = runBuffer();
    hb_buffer_clear_contents(buffer);
    // The whole text is passed as context, with only [start, end) as the item, so clusters come
    // back as UTF-16 offsets into `text`.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(start), static_cast<int>(end - start));
    // The direction is set first, so guessing only fills in script and language.
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    // No features are passed, so the font's defaults apply.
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
