#include "platform/appkit/drawing/font_cache.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>
#include <string>

#include "platform/appkit/text/font_face.h"

namespace vlm::appkit {

namespace {

struct Entry {
    FT_Face ftFace = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
};

struct Cache {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::map<std::pair<std::string, unsigned>, Entry> entries;  // by file and face index
};

Cache& cache() {
    // Never destroyed: faces may be referenced by surfaces until the process ends.
    static Cache* c = new Cache();
    return *c;
}

}  // namespace

cairo_font_face_t* cairoFontFaceFor(const FontFace& face) {
    auto& c = cache();
    std::lock_guard lock(c.mutex);
    auto key = std::make_pair(face.path(), face.index());
    if (auto it = c.entries.find(key); it != c.entries.end()) return it->second.cairoFace;
    if (!c.library && FT_Init_FreeType(&c.library) != 0) return nullptr;
    Entry entry;
    if (FT_New_Face(c.library, face.path().c_str(), static_cast<FT_Long>(face.index()), &entry.ftFace) != 0)
        return nullptr;
    // Colour glyphs (emoji) are drawn in their colours.
    entry.cairoFace = cairo_ft_font_face_create_for_ft_face(entry.ftFace, FT_LOAD_NO_HINTING | FT_LOAD_COLOR);
    c.entries.emplace(key, entry);
    return entry.cairoFace;
}

}  // namespace vlm::appkit
