#pragma once

typedef struct _cairo_font_face cairo_font_face_t;

namespace vlm::appkit {

class FontFace;

// The cairo face that draws a font face's glyphs: the same file through FreeType, unhinted,
// so glyphs land where the layout engine measured them. Loaded once per face, kept for the
// life of the process. Null when the file can no longer be read.
cairo_font_face_t* cairoFontFaceFor(const FontFace& face);

}  // namespace vlm::appkit
