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
    std::map<std::string, Entry> entries;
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
    if (auto it = c.entries.find(face.path()); it != c.entries.end()) return it->second.cairoFace;
    if (!c.library && FT_Init_FreeType(&c.library) != 0) return nullptr;
    Entry entry;
    if (FT_New_Face(c.library, face.path().c_str(), 0, &entry.ftFace) != 0) return nullptr;
    entry.cairoFace = cairo_ft_font_face_create_for_ft_face(entry.ftFace, FT_LOAD_NO_HINTING);
    c.entries.emplace(face.path(), entry);
    return entry.cairoFace;
}

}  // namespace vlm::appkit
