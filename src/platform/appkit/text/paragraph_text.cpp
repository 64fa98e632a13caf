#include "platform/appkit/text/paragraph_text.h"

#include <algorithm>
#include <cstring>

#include "platform/appkit/text/paragraph_breaks.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

ParagraphText::ParagraphText(std::u16string text)
    : buffer_(std::move(text)), gapStart_(buffer_.size()), gapEnd_(gapStart_) {
    findLongSpaceRuns();
}

const std::vector<SpaceRun>& ParagraphText::longSpaceRuns() const {
    static const std::vector<SpaceRun> none;
    return spaceRuns_ ? *spaceRuns_ : none;
}

void ParagraphText::keepSpaceRuns(std::vector<SpaceRun> runs) {
    spaceRuns_ = runs.empty() ? nullptr : std::make_unique<std::vector<SpaceRun>>(std::move(runs));
}

void ParagraphText::findLongSpaceRuns() {
    // A long run holds one of every (kLongSpaceRun / 2)-th code units, so only those are
    // looked at until one is a space.
    constexpr std::size_t step = kLongSpaceRun / 2;
    std::vector<SpaceRun> runs;
    const std::size_t n = size();
    for (std::size_t i = step - 1; i < n;) {
        if ((*this)[i] != u' ') {
            i += step;
            continue;
        }
        std::size_t start = i, end = i + 1;
        while (start > 0 && (*this)[start - 1] == u' ') --start;
        while (end < n && (*this)[end] == u' ') ++end;
        if (end - start >= kLongSpaceRun) runs.push_back({start, end - start});
        i = end + step - 1;
    }
    keepSpaceRuns(std::move(runs));
}

void ParagraphText::followLongSpaceRuns(std::size_t offset, std::size_t length, std::u16string_view text) {
    std::vector<SpaceRun> runs = spaceRuns_ ? std::move(*spaceRuns_) : std::vector<SpaceRun>{};
    const std::size_t n = size();
    // The stretch whose runs the edit may change: the edited range with the spaces on either
    // side of it, a known run read from the list and a short one from the text.
    std::size_t lo = offset, hi = offset + length;
    auto touching = std::lower_bound(runs.begin(), runs.end(), lo,
                                     [](const SpaceRun& r, std::size_t at) { return r.end() < at; });
    if (touching != runs.end() && touching->start <= lo)
        lo = touching->start;
    else
        while (lo > 0 && (*this)[lo - 1] == u' ') --lo;
    auto after = std::upper_bound(runs.begin(), runs.end(), hi,
                                  [](std::size_t at, const SpaceRun& r) { return at < r.start; });
    if (after != runs.begin() && std::prev(after)->end() >= hi)
        hi = std::prev(after)->end();
    else
        while (hi < n && (*this)[hi] == u' ') ++hi;

    // Runs inside the stretch go; those after it move by the change of length.
    auto first = std::lower_bound(runs.begin(), runs.end(), lo,
                                  [](const SpaceRun& r, std::size_t at) { return r.start < at; });
    auto last = std::upper_bound(first, runs.end(), hi, [](std::size_t at, const SpaceRun& r) { return at < r.start; });
    for (auto it = last; it != runs.end(); ++it) it->start = it->start - length + text.size();
    auto at = runs.erase(first, last);

    // The stretch becomes spaces, `text`, spaces: its runs follow from the text's own.
    const std::size_t before = offset - lo, following = hi - offset - length;
    std::vector<SpaceRun> fresh;
    auto keep = [&](std::size_t start, std::size_t count) {
        if (count >= kLongSpaceRun) fresh.push_back({start, count});
    };
    std::size_t lead = 0;
    while (lead < text.size() && text[lead] == u' ') ++lead;
    if (lead == text.size()) {
        keep(lo, before + text.size() + following);
    } else {
        std::size_t trail = 0;
        while (text[text.size() - 1 - trail] == u' ') ++trail;
        keep(lo, before + lead);
        for (std::size_t i = lead; i < text.size() - trail;) {
            if (text[i] != u' ') {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (text[j] == u' ') ++j;
            keep(offset + i, j - i);
            i = j;
        }
        keep(offset + text.size() - trail, trail + following);
    }
    runs.insert(at, fresh.begin(), fresh.end());
    keepSpaceRuns(std::move(runs));
}

void ParagraphText::moveGap(std::size_t to) const {
    const std::size_t gap = gapEnd_ - gapStart_;
    if (gap == 0) {
        gapStart_ = gapEnd_ = to;
        return;
    }
    char16_t* data = buffer_.data();
    if (to < gapStart_) {
        std::size_t count = gapStart_ - to;
        std::memmove(data + gapEnd_ - count, data + to, count * sizeof(char16_t));
    } else if (to > gapStart_) {
        std::size_t count = to - gapStart_;
        std::memmove(data + gapStart_, data + gapEnd_, count * sizeof(char16_t));
    }
    gapStart_ = to;
    gapEnd_ = to + gap;
}

std::u16string_view ParagraphText::run(std::size_t from, std::size_t length) const {
    if (gapStart_ > from && gapStart_ < from + length && gapEnd_ > gapStart_) {
        // Move the gap to whichever end of the run is nearer.
        moveGap(gapStart_ - from <= from + length - gapStart_ ? from : from + length);
    }
    std::size_t at = from < gapStart_ ? from : from + (gapEnd_ - gapStart_);
    return std::u16string_view(buffer_.data() + at, length);
}

void ParagraphText::appendTo(std::u16string& out, std::size_t from, std::size_t length) const {
    std::size_t end = from + length;
    if (from < gapStart_) out.append(buffer_, from, std::min(end, gapStart_) - from);
    if (end > gapStart_) {
        std::size_t after = std::max(from, gapStart_);
        out.append(buffer_, after + (gapEnd_ - gapStart_), end - after);
    }
}

void ParagraphText::appendUtf8(foundation::Utf8Appender& out) const {
    out.append(std::u16string_view(buffer_.data(), gapStart_));
    out.append(std::u16string_view(buffer_.data() + gapEnd_, buffer_.size() - gapEnd_));
}

std::size_t ParagraphText::terminatorLength() const {
    std::size_t n = std::min<std::size_t>(2, size());
    char16_t tail[2] = {};
    for (std::size_t i = 0; i < n; ++i) tail[i] = (*this)[size() - n + i];
    return paragraphTerminatorLength(std::u16string_view(tail, n));
}

void ParagraphText::replace(std::size_t offset, std::size_t length, std::u16string_view text) {
    followLongSpaceRuns(offset, length, text);
    moveGap(offset);
    gapEnd_ += length;  // the removed code units join the gap
    if (gapEnd_ - gapStart_ < text.size()) {
        // Grow with room for more typing, in proportion to the paragraph so that growing
        // stays amortized.
        std::size_t gap = text.size() + 16 + size() / 16;
        std::u16string grown;
        grown.reserve(size() + gap);
        grown.append(buffer_, 0, gapStart_);
        grown.append(gap, u'\0');
        grown.append(buffer_, gapEnd_);
        gapEnd_ = gapStart_ + gap;
        buffer_ = std::move(grown);
    }
    std::copy(text.begin(), text.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
    gapStart_ += text.size();
    // A gap left by deleting most of the paragraph gives its memory back.
    if (gapEnd_ - gapStart_ > 64 + size()) {
        std::u16string compact;
        appendTo(compact, 0, size());
        *this = ParagraphText(std::move(compact));
    }
}

}  // namespace vlm::appkit
