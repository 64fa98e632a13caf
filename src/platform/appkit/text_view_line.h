#pragma once

#include <cstddef>

#include "platform/appkit/text/layout_manager.h"
#include "platform/appkit/text/line_layout.h"
#include "platform/foundation/geometry.h"

namespace vlm::appkit {

class TextStorage;

// One line of a text view as drawing, the caret and the pointer see it: where it lies in
// the view and its text laid out in visual order, aligned the paragraph's way.
struct TextViewLine {
    LineFragment fragment;
    std::size_t contentEnd = 0;    // its end without the paragraph break
    bool endsParagraph = false;
    // The last index whose caret it shows: a wrapped line leaves its end to the next line.
    std::size_t maxIndex = 0;
    LineLayout layout;
    double left = 0;  // the view's x of the laid-out line's left edge
    double top = 0;   // the view's y of its top
    double height = 0;

    std::size_t start() const { return fragment.characterIndex; }
    std::size_t end() const { return fragment.characterIndex + fragment.length; }
    double caretX(std::size_t index) const { return left + layout.caretOffset(index - start()); }
    std::size_t indexForX(double x) const { return start() + layout.indexForOffset(x - left, maxIndex - start()); }

    // `font` must outlive the line; `inset` is the text container's inset in the view.
    static TextViewLine make(const LineFragment& fragment, const TextStorage& storage, const Font& font,
                             foundation::Size inset, bool paragraphRightToLeft);
};

}  // namespace vlm::appkit
