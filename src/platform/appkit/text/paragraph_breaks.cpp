/*
 * Finds paragraph breaks and splits text after each one, so every piece keeps its own terminator
 * and a CR LF pair stays in one piece.
 */
#include "platform/appkit/text/paragraph_breaks.h"

namespace vlm::appkit {

bool isParagraphBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

std::size_t paragraphTerminatorLength(std::u16string_view paragraph) {
    if (paragraph.empty() || !isParagraphBreak(paragraph.back())) return 0;
    // CR followed by LF is one break of two code units.
    if (paragraph.size() >= 2 && paragraph.back() == u'\n' && paragraph[paragraph.size() - 2] == u'\r')
        return 2;
    return 1;
}

std::vector<std::u16string> splitParagraphs(std::u16string_view text, bool endsText) {
    std::vector<std::u16string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (!isParagraphBreak(c)) continue;
        // Takes the LF into the same piece as its CR, so no empty piece falls between them.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        pieces.emplace_back(text.substr(start, i + 1 - start));
        start = i + 1;
    }
    // With endsText, "a\n" gives "a\n" and an empty last piece; without it, only "a\n".
    if (endsText || start < text.size()) pieces.emplace_back(text.substr(start));
    return pieces;
}

}  // namespace vlm::appkit
