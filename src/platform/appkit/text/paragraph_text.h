#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vlm::foundation {
class Utf8Appender;
}

namespace vlm::appkit {

// A maximal run of spaces (U+0020).
struct SpaceRun {
    std::size_t start = 0;
    std::size_t length = 0;
    std::size_t end() const { return start + length; }
    friend bool operator==(const SpaceRun&, const SpaceRun&) = default;
};

// The code units of one paragraph, kept around a gap that follows the last edit, so that
// typing in a long paragraph moves only the code units between two edits instead of
// everything after the caret. Reading a run as one piece moves the gap out of its way; that
// is not a change of the text, so it is allowed on a const paragraph (main thread only).
class ParagraphText {
public:
    ParagraphText() = default;
    explicit ParagraphText(std::u16string text);
    ParagraphText(ParagraphText&&) noexcept = default;
    ParagraphText& operator=(ParagraphText&&) noexcept = default;

    std::size_t size() const { return buffer_.size() - (gapEnd_ - gapStart_); }
    bool empty() const { return size() == 0; }
    // i < size()
    char16_t operator[](std::size_t i) const { return i < gapStart_ ? buffer_[i] : buffer_[i + (gapEnd_ - gapStart_)]; }

    // The code units [from, from + length) as one run (from + length <= size()). The view
    // lasts until the paragraph changes or another run is read.
    std::u16string_view run(std::size_t from, std::size_t length) const;
    std::u16string_view all() const { return run(0, size()); }
    // Appends [from, from + length) without moving the gap.
    void appendTo(std::u16string& out, std::size_t from, std::size_t length) const;
    // Appends the paragraph in UTF-8.
    void appendUtf8(foundation::Utf8Appender& out) const;
    // Length of the paragraph break that ends it (0, 1 or 2).
    std::size_t terminatorLength() const;
    // Its code units without that break.
    std::size_t contentLength() const { return size() - terminatorLength(); }
    // Whether it ends with a CR that is not followed by LF in it (so an LF after it would join).
    bool endsWithLoneCarriageReturn() const { return !empty() && (*this)[size() - 1] == u'\r'; }

    // Replaces [offset, offset + length) with `text` (offset + length <= size()).
    void replace(std::size_t offset, std::size_t length, std::u16string_view text);

    // The runs of spaces at least this long are known without reading them, so that line
    // breaking can pass over them: an edit keeps the list at the cost of the edit.
    static constexpr std::size_t kLongSpaceRun = 128;
    // In order.
    const std::vector<SpaceRun>& longSpaceRuns() const;

private:
    void moveGap(std::size_t to) const;
    void findLongSpaceRuns();
    // Keeps no list when there are no runs: most paragraphs have none.
    void keepSpaceRuns(std::vector<SpaceRun> runs);
    // Brings the runs up to date before `text` replaces [offset, offset + length).
    void followLongSpaceRuns(std::size_t offset, std::size_t length, std::u16string_view text);

    // The gap's code units are unused; the text is buffer_[0, gapStart_) + buffer_[gapEnd_, end).
    mutable std::u16string buffer_;
    mutable std::size_t gapStart_ = 0;
    mutable std::size_t gapEnd_ = 0;
    std::unique_ptr<std::vector<SpaceRun>> spaceRuns_;  // null when there are none
};

}  // namespace vlm::appkit
