#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/appkit/text/block_list.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/text/line_table.h"
#include "platform/appkit/text/paragraph_lines.h"
#include "platform/appkit/text/paragraph_text.h"
#include "platform/appkit/text/text_container.h"
#include "platform/foundation/geometry.h"

namespace vlm::appkit {

class ParagraphLayouter;
class TextStorage;

// One laid-out line, as drawing needs it.
struct LineFragment {
    std::size_t paragraph = 0;       // index of its paragraph in the storage
    std::size_t characterIndex = 0;  // offset of its first code unit in the text
    std::size_t length = 0;          // its code units, hanging white space and paragraph break included
    foundation::Rect rect;           // in the container (y down from its top): full usable width, one line tall
};

// Lays out the text of its storage in its first text container (later containers stay empty)
// and answers the rectangle the text uses there. Layout is lazy and incremental: it keeps, per
// paragraph, only the line count and the widest line, relays out only paragraphs that changed
// or whose lines depend on a changed width, and never holds glyphs. Lines are as tall as the
// font's ascender plus descender; a text ending in a paragraph break has an extra empty line.
// Main thread only.
class LayoutManager : public std::enable_shared_from_this<LayoutManager> {
public:
    LayoutManager();
    ~LayoutManager();
    LayoutManager(const LayoutManager&) = delete;
    LayoutManager& operator=(const LayoutManager&) = delete;

    // The storage that owns this manager, or null.
    TextStorage* textStorage() const { return storage_; }

    // A container belongs to one layout manager; it leaves a previous one.
    void addTextContainer(std::shared_ptr<TextContainer> container);
    const std::vector<std::shared_ptr<TextContainer>>& textContainers() const { return containers_; }

    void ensureLayoutForTextContainer(TextContainer& container);
    // Origin (0, 0); width = widest line + 2 × line fragment padding; height = number of
    // lines × line height. Lays out whatever is out of date first. Zero for a container that
    // holds no text or when there is no storage.
    foundation::Rect usedRectForTextContainer(TextContainer& container);
    // The index of the caret position nearest to a point of the container (y down from its
    // top), the line shown as LineLayout shows it (in visual order, aligned the paragraph's
    // way): a point above the text gives the start, below the last line the end.
    std::size_t characterIndexForPoint(foundation::Point point, TextContainer& container);
    // The line that shows the caret at `characterIndex`: a wrapped line's end belongs to the
    // line after it, the end of a paragraph (and of the text) to its last line. O(log n) in
    // a long paragraph, which keeps its lines; lays out what is out of date first.
    LineFragment lineFragmentForCharacterIndex(TextContainer& container, std::size_t characterIndex);
    // Calls `body` with each line that meets the vertical band of `rect` (container
    // coordinates, y down), top down, until it answers false. Finding the first line costs
    // O(log n) through the summary tree; each line after it costs its paragraph's layout, or
    // nothing in a long paragraph, which keeps its lines.
    void enumerateLineFragmentsInRect(TextContainer& container, foundation::Rect rect,
                                      const std::function<bool(const LineFragment&)>& body);
    // The lines of the paragraph that holds `characterIndex`, as a band of the container (y
    // down, the full usable width): what an edit there repaints while the number of lines
    // stays. O(log n) through the summary tree; lays out what is out of date first.
    foundation::Rect paragraphBandForCharacterIndex(TextContainer& container, std::size_t characterIndex);
    // Drops the lines that a new usable width may change.
    void textContainerChangedGeometry(TextContainer& container);

private:
    friend class TextStorage;

    // Paragraphs at least this long keep their lines, so that an edit inside one re-breaks
    // only the lines it moves; shorter ones are laid out again whole, which costs less than
    // keeping lines for every paragraph of a big text.
    static constexpr std::size_t kLongParagraph = 512;

    struct KeptLines {
        LineTable lines;  // of the text before `pending`, if any
        std::optional<ParagraphEdit> pending;
    };
    struct ParagraphLayout {
        double widestLine = 0;
        std::uint32_t lineCount = 0;
        bool valid = false;
        std::unique_ptr<KeptLines> kept;
    };
    struct Summary {
        std::uint64_t lineCount = 0;
        double widestLine = 0;
        std::size_t invalid = 0;
        static Summary of(const ParagraphLayout& p);
        Summary& operator+=(const Summary& o);
        static bool follow(Summary& block, const Summary& before, const Summary& after);
    };

    void attachToTextStorage(TextStorage* storage);
    void detachFromTextStorage();
    void textStorageEdited(std::size_t firstParagraph, std::size_t removed, std::size_t inserted);
    // An edit that stayed inside one paragraph and kept its break.
    void textStorageEditedInParagraph(std::size_t paragraph, const ParagraphEdit& edit);

    bool holdsText(const TextContainer& container) const;
    void applyLineWidth(double lineWidth);
    const Font& layoutFont();
    ParagraphLayouter& layouter();
    // `length` is the paragraph's without its break.
    void layOut(ParagraphLayout& item, const ParagraphText& text, std::size_t length, const Font& font);
    // Calls body(start, end, last) with the lines of a paragraph laid out at the current
    // width (its kept ones, or made now) from line `first` on, until it answers false; false
    // then. Offsets are within the paragraph; `end` leaves out the paragraph break.
    template <class Body>
    bool forEachLine(std::size_t paragraph, const ParagraphText& text, std::size_t length, std::size_t first,
                     const Font& font, Body&& body);

    TextStorage* storage_ = nullptr;  // the owner; it clears this when it lets go
    std::vector<std::shared_ptr<TextContainer>> containers_;
    BlockList<ParagraphLayout, Summary> paragraphs_;
    double lineWidth_ = -1;  // the usable width the valid paragraphs were laid out at
    std::shared_ptr<const Font> defaultFont_;
    std::unique_ptr<ParagraphLayouter> layouter_;
    std::vector<ParagraphLine> scratchLines_;
};

}  // namespace vlm::appkit
