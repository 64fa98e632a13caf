#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/appkit/text/font_face.h"

namespace vlm::appkit {

// Faces for the characters a font lacks, as fontconfig offers them: for each character the
// first installed font, in fontconfig's order for a sans-serif text, that has it (a colour
// emoji font for an emoji, where one is installed). Faces are loaded once and kept for the
// process; answers are remembered. Safe to call from any thread.
class FontFallback {
public:
    // The face to show `c` with, or null when no installed font has it. `emoji` asks for
    // emoji presentation (the character is followed by U+FE0F): a colour font first.
    static std::shared_ptr<const FontFace> faceFor(char32_t c, bool emoji = false);
};

// Whether the face has a glyph of its own for the character.
bool faceHasCharacter(const FontFace& face, char32_t c);

// A stretch of text shown with one face.
struct FontRun {
    std::size_t start = 0;
    std::size_t end = 0;
    std::shared_ptr<const FontFace> fallback;  // null: the main face
};

// The runs of text[start, end) by the face that shows them: the main face where it has the
// characters, a fallback face where it does not (marks, joiners and variation selectors go
// with the character they follow), the main face again where no font has them (they show as
// its missing-glyph box). Text the main face covers is one run.
std::vector<FontRun> fontRuns(const FontFace& mainFace, std::u16string_view text, std::size_t start, std::size_t end);

}  // namespace vlm::appkit
