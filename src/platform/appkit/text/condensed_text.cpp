/*
 * Builds the text line breaking reads: the paragraph's code units from `from` through `reach`,
 * with each long run of spaces written as one space. Each such space is recorded in `condensed_`
 * in order of its view position, with a running total of the spaces left out. `firstFrom`
 * binary-searches that list, and `original`, `spacesAt` and `condensesIn` answer from the entry it
 * finds.
 */
#include "platform/appkit/text/condensed_text.h"

#include <algorithm>

namespace vlm::appkit {

CondensedText::CondensedText(const ParagraphText& text, std::size_t length, std::size_t from, std::size_t reach,
                             bool condense)
    : from_(from) {
    // A `reach` before `from` gives an empty stretch, and `end` never passes `length`: for length
    // 10, from 4 and reach 2, end is 4.
    std::size_t end = std::min(length, std::max(reach, from));
    std::size_t at = from;
    if (condense) {
        const auto& runs = text.longSpaceRuns();
        // Finds the first run ending after `from`, so a run that straddles `from` is still
        // condensed. This needs the runs sorted by end.
        auto run = std::upper_bound(runs.begin(), runs.end(), from,
                                    [](std::size_t offset, const SpaceRun& r) { return offset < r.end(); });
        for (; run != runs.end() && run->start < end; ++run) {
            std::size_t start = std::max(run->start, from), runEnd = std::min(run->end(), length);
            // After clipping, a run of fewer than two spaces saves nothing and is copied as it is.
            if (runEnd - start < 2) continue;
            text.appendTo(storage_, at, start - at);
            storage_ += u' ';
            // For five spaces at paragraph 10..15 with from 0, the space lands at view 10 with
            // leftOut 4, so original(11) = 0 + 11 + 4 = 15.
            std::size_t leftOut = (condensed_.empty() ? 0 : condensed_.back().leftOut) + runEnd - start - 1;
            condensed_.push_back({storage_.size() - 1, runEnd - start, leftOut});
            at = runEnd;
            // A run that crosses the current `end` is taken whole.
            end = std::max(end, runEnd);
        }
    }
    text.appendTo(storage_, at, end - at);
    complete_ = end >= length;
    view_ = storage_;
}

CondensedText::Runs::const_iterator CondensedText::firstFrom(std::size_t at) const {
    return std::lower_bound(condensed_.begin(), condensed_.end(), at,
                            [](const Condensed& c, std::size_t offset) { return c.at < offset; });
}

std::size_t CondensedText::original(std::size_t at) const {
    auto after = firstFrom(at);
    // A run at exactly `at` is not counted, so a condensed space maps to the start of its run.
    return from_ + at + (after == condensed_.begin() ? 0 : std::prev(after)->leftOut);
}

std::size_t CondensedText::spacesAt(std::size_t at) const {
    auto it = firstFrom(at);
    return it != condensed_.end() && it->at == at ? it->spaces : 1;
}

bool CondensedText::condensesIn(std::size_t from, std::size_t to) const {
    auto it = firstFrom(from);
    return it != condensed_.end() && it->at < to;
}

}  // namespace vlm::appkit
