#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/text/paragraph_text.h"

namespace vlm::appkit {

// A stretch of a paragraph's text as line breaking reads it, with each long run of spaces
// standing as one space. Neither the line-break rules (there is no break inside a run of
// spaces, and the rules that look across one do not count its spaces) nor hanging white
// space (measured space by space) tell the two apart, so breaking costs what the rest of the
// text costs. Offsets map back to the paragraph's.
class CondensedText {
public:
    // The paragraph's code units from `from` to `reach` or further, a run that starts before
    // `reach` included whole, and no further than `length` (the paragraph without its break).
    // With `condense` false the runs stay as they are.
    CondensedText(const ParagraphText& text, std::size_t length, std::size_t from, std::size_t reach,
                  bool condense);
    // A whole text, with nothing condensed; it is not copied and must outlive this.
    explicit CondensedText(std::u16string_view text) : view_(text) {}

    std::u16string_view view() const { return view_; }
    // Whether it reaches the end of the paragraph.
    bool complete() const { return complete_; }
    // The paragraph's offset of a position of view() (up to view().size()).
    std::size_t original(std::size_t at) const;
    // How many spaces the code unit at `at` stands for: 1 unless it stands for a run.
    std::size_t spacesAt(std::size_t at) const;
    // Whether a code unit in [from, to) stands for a run.
    bool condensesIn(std::size_t from, std::size_t to) const;

private:
    struct Condensed {
        std::size_t at;         // in view()
        std::size_t spaces;     // that it stands for
        std::size_t leftOut;    // spaces left out up to and including this run
    };
    using Runs = std::vector<Condensed>;
    // The first condensed run at or after position `at` of view().
    Runs::const_iterator firstFrom(std::size_t at) const;

    std::u16string storage_;
    std::u16string_view view_;
    std::size_t from_ = 0;
    bool complete_ = true;
    Runs condensed_;
};

}  // namespace vlm::appkit
