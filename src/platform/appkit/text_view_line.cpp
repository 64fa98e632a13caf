/*
 * Builds one line's drawing and caret data from a laid-out fragment: the fragment's text is
 * copied, its paragraph terminator is left out of the layout, and the line is placed in view
 * coordinates by the container inset and the layout's alignment offset.
 */
#include "platform/appkit/text_view_line.h"

#include "platform/appkit/text/paragraph_breaks.h"
#include "platform/appkit/text/text_storage.h"

namespace vlm::appkit {

TextViewLine TextViewLine::make(const LineFragment& fragment, const TextStorage& storage, const Font& font,
                                foundation::Size inset, bool paragraphRightToLeft) {
    std::u16string text = storage.substringWithRange(fragment.characterIndex, fragment.length);
    std::size_t terminator = paragraphTerminatorLength(text);
    std::u16string_view shown(text.data(), text.size() - terminator);
    std::size_t end = fragment.characterIndex + fragment.length;
    bool endsParagraph = terminator > 0 || end == storage.length();
    // On a wrapped line maxIndex is one before its end, so the wrap point's caret shows on the
    // next line: a fragment at 10 of length 10 gives 19. An empty fragment gives its start.
    TextViewLine line{fragment,
                      fragment.characterIndex + shown.size(),
                      endsParagraph,
                      endsParagraph ? fragment.characterIndex + shown.size() : std::max(end, fragment.characterIndex + 1) - 1,
                      LineLayout(shown, font, paragraphRightToLeft),
                      0,
                      inset.height + fragment.rect.minY(),
                      fragment.rect.size.height};
    line.left = inset.width + fragment.rect.minX() + line.layout.alignmentOffset(fragment.rect.size.width);
    return line;
}

}  // namespace vlm::appkit
