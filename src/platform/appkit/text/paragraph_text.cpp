#include "platform/appkit/text/paragraph_text.h"

#include <algorithm>
#include <cstring>

#include "platform/appkit/text/paragraph_breaks.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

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

const std::string& ParagraphText::utf8() const {
    if (!utf8_) {
        utf8_ = std::make_unique<std::string>();
        foundation::Utf8Appender out(*utf8_);
        out.append(std::u16string_view(buffer_.data(), gapStart_));
        out.append(std::u16string_view(buffer_.data() + gapEnd_, buffer_.size() - gapEnd_));
    }
    return *utf8_;
}

std::size_t ParagraphText::terminatorLength() const {
    std::size_t n = std::min<std::size_t>(2, size());
    char16_t tail[2] = {};
    for (std::size_t i = 0; i < n; ++i) tail[i] = (*this)[size() - n + i];
    return paragraphTerminatorLength(std::u16string_view(tail, n));
}

void ParagraphText::replace(std::size_t offset, std::size_t length, std::u16string_view text) {
    utf8_.reset();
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
