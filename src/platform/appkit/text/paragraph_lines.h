#pragma once

#include <algorithm>
#include <cstddef>

namespace vlm::appkit {

// One line of a laid-out paragraph.
struct ParagraphLine {
    std::size_t start = 0;  // code unit offset in the paragraph
    double width = 0;       // points, trailing white space not counted
    bool cut = false;       // starts inside a piece too long for a line, not at a break opportunity

    friend bool operator==(const ParagraphLine&, const ParagraphLine&) = default;
};

// A change to a paragraph's text: the code units [start, oldEnd) became [start, newEnd).
struct ParagraphEdit {
    std::size_t start = 0;
    std::size_t oldEnd = 0;
    std::size_t newEnd = 0;

    // The single change that two changes made one after the other amount to.
    // Text after newEnd is the text that followed oldEnd, shifted; so is text after
    // next.oldEnd once `next` has been made.
    ParagraphEdit followedBy(const ParagraphEdit& next) const {
        std::size_t middleEnd = std::max(newEnd, next.oldEnd);
        return {std::min(start, next.start), oldEnd + (middleEnd - newEnd), middleEnd + next.newEnd - next.oldEnd};
    }
};

}  // namespace vlm::appkit
