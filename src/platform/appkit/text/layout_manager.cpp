/*
 * Lays out a text storage's paragraphs in one container and answers geometry queries about them.
 * Each paragraph has a ParagraphLayout record holding its line count, its widest line, whether it
 * is valid and, for long paragraphs, its kept lines. The records sit in a BlockList whose Summary
 * totals let a query jump to a line or to an out-of-date paragraph without walking every
 * paragraph. TextStorage drives it: attaching sizes the list, and the edit callbacks replace
 * records or mark them invalid. Each public query first calls ensureLayoutForTextContainer, which
 * applies the container's width and lays out every invalid paragraph.
 */
#include "platform/appkit/text/layout_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/text/bidi_runs.h"
#include "platform/appkit/text/line_layout.h"
#include "platform/appkit/text/paragraph_layouter.h"
#include "platform/appkit/text/text_storage.h"

namespace vlm::appkit {

// An invalid paragraph counts as 1, so block and total summaries count the out-of-date paragraphs,
// and a total of zero means there is nothing to lay out.
LayoutManager::Summary LayoutManager::Summary::of(const ParagraphLayout& p) {
    return {p.lineCount, p.widestLine, p.valid ? 0u : 1u};
}

LayoutManager::Summary& LayoutManager::Summary::operator+=(const Summary& o) {
    lineCount += o.lineCount;
    widestLine = std::max(widestLine, o.widestLine);
    invalid += o.invalid;
    return *this;
}

// Updates a block's summary from one item's old and new summaries without visiting the other
// items. For example, with a block widest of 300, an item going from 300 to 250 returns false,
// because the new maximum is unknown. An item going from 200 to 250 keeps 300 and returns true.
bool LayoutManager::Summary::follow(Summary& block, const Summary& before, const Summary& after) {
    // The widest line may have been the one that got narrower: only then is the block summed again.
    if (after.widestLine < before.widestLine && before.widestLine >= block.widestLine) return false;
    block.lineCount = block.lineCount - before.lineCount + after.lineCount;
    block.invalid = block.invalid - before.invalid + after.invalid;
    block.widestLine = std::max(block.widestLine, after.widestLine);
    return true;
}

LayoutManager::LayoutManager() = default;
LayoutManager::~LayoutManager() = default;

// A null container is ignored. Adding one this manager already has does nothing, so there are no
// duplicates. weak_from_this gives an empty pointer unless this manager is owned by a shared_ptr.
void LayoutManager::addTextContainer(std::shared_ptr<TextContainer> container) {
    if (!container) return;
    auto previous = container->layoutManager();
    if (previous.get() == this) return;
    if (previous) std::erase(previous->containers_, container);
    container->layoutManager_ = weak_from_this();
    containers_.push_back(std::move(container));
}

void LayoutManager::attachToTextStorage(TextStorage* storage) {
    storage_ = storage;
    // One empty, invalid layout per storage paragraph; `storage` must not be null.
    paragraphs_.assign(std::vector<ParagraphLayout>(storage->paragraphCount()));
}

void LayoutManager::detachFromTextStorage() {
    storage_ = nullptr;
    paragraphs_.assign({});
}

void LayoutManager::textStorageEdited(std::size_t firstParagraph, std::size_t removed, std::size_t inserted) {
    // The replaced range restarts as invalid default layouts; records outside it keep their lines.
    paragraphs_.replace(firstParagraph, removed, std::vector<ParagraphLayout>(inserted));
}

void LayoutManager::textStorageEditedInParagraph(std::size_t paragraph, const ParagraphEdit& edit) {
    paragraphs_.modifyItem(paragraph, [&](ParagraphLayout& p) {
        p.valid = false;
        // The kept table still shows the text before the first unapplied edit. Later edits are
        // composed with followedBy, so layOut catches up in one relayout.
        if (p.kept) p.kept->pending = p.kept->pending ? p.kept->pending->followedBy(edit) : edit;
    });
}

bool LayoutManager::holdsText(const TextContainer& container) const {
    // Only the first container holds text, and only while a storage is attached; every query
    // answers empty for the rest.
    return storage_ && !containers_.empty() && containers_.front().get() == &container;
}

ParagraphLayouter& LayoutManager::layouter() {
    if (!layouter_) layouter_ = std::make_unique<ParagraphLayouter>();
    return *layouter_;
}

// Paragraphs under kLongParagraph code units are laid out whole and keep nothing. Longer ones
// either apply their combined pending edit to the kept table or build a new table. For example, a
// 600-unit paragraph edited twice since its last layout is relaid out once.
void LayoutManager::layOut(ParagraphLayout& item, const ParagraphText& text, std::size_t length, const Font& font) {
    ParagraphMetrics m;
    if (length < kLongParagraph) {
        item.kept.reset();
        m = layouter().layout(text.run(0, length), font, lineWidth_);
    } else {
        if (item.kept && item.kept->pending) {
            layouter().relayout(text, length, font, lineWidth_, item.kept->lines, *item.kept->pending);
            item.kept->pending.reset();
        } else {
            item.kept = std::make_unique<KeptLines>();
            item.kept->lines = LineTable(layouter().lines(text, length, font, lineWidth_), length);
        }
        // Both metrics come from the table, so relayout must leave its size and widest() current.
        m = {static_cast<std::uint32_t>(item.kept->lines.size()), item.kept->lines.widest()};
    }
    item.widestLine = m.widestLine;
    item.lineCount = m.lineCount;
    item.valid = true;
}

template <class Body>
bool LayoutManager::forEachLine(std::size_t paragraph, const ParagraphText& text, std::size_t length,
                                std::size_t first, const Font& font, Body&& body) {
    auto at = paragraphs_.locate(paragraph);
    const ParagraphLayout& item = paragraphs_.blocks()[at.block].items[at.offset];
    // Kept lines are used only when they match the text; with a pending edit the lines are remade.
    if (item.valid && item.kept && !item.kept->pending) {
        const LineTable& table = item.kept->lines;
        for (auto c = table.cursorAt(first); !c.atEnd(); c.next())
            if (!body(c.line().start, c.end(), c.index() + 1 == table.size())) return false;
        return true;
    }
    // scratchLines_ is reused between calls. Each line ends where the next one starts, and the
    // last ends at `length`. For example, starts 0, 40 and 85 in a 100-unit paragraph give (0,40),
    // (40,85) and (85,100,last).
    scratchLines_ = layouter().lines(text.run(0, length), font, lineWidth_);
    for (std::size_t k = first; k < scratchLines_.size(); ++k) {
        bool last = k + 1 == scratchLines_.size();
        if (!body(scratchLines_[k].start, last ? length : scratchLines_[k + 1].start, last)) return false;
    }
    return true;
}

const Font& LayoutManager::layoutFont() {
    if (const auto& font = storage_->font()) return *font;
    // Made once and reused whenever the storage has no font.
    if (!defaultFont_) defaultFont_ = Font::systemFontOfSize(Font::kDefaultSystemFontSize);
    return *defaultFont_;
}

void LayoutManager::applyLineWidth(double lineWidth) {
    // The starting value of -1 differs from any real width, so the first call always invalidates.
    if (lineWidth == lineWidth_) return;
    lineWidth_ = lineWidth;
    // A paragraph on one line that fits the new width stays as it is; greedy filling gives
    // it the same single line at any width it fits in.
    for (std::size_t b = 0; b < paragraphs_.blocks().size(); ++b) {
        paragraphs_.modifyBlock(b, [&](std::vector<ParagraphLayout>& items) {
            for (auto& p : items) {
                if (p.valid && p.lineCount == 1 && p.widestLine <= lineWidth) continue;
                p.valid = false;
                // Clearing the kept lines makes the next layOut build a fresh table instead of
                // relaying out lines of another width.
                p.kept.reset();  // lines of another width
            }
        });
    }
}

void LayoutManager::textContainerChangedGeometry(TextContainer& container) {
    if (holdsText(container)) applyLineWidth(container.usableLineWidth());
}

void LayoutManager::ensureLayoutForTextContainer(TextContainer& container) {
    if (!holdsText(container)) return;
    applyLineWidth(container.usableLineWidth());
    if (paragraphs_.total().invalid == 0) return;

    const Font& font = layoutFont();
    // Straight to the blocks holding out-of-date paragraphs, through the summary tree.
    for (;;) {
        // Finds the first block whose summary counts an invalid paragraph; an index past the last
        // block means none are left. Each pass validates at least one paragraph, so the loop ends.
        auto found = paragraphs_.find([](const Summary& s) { return s.invalid > 0; });
        if (found.block >= paragraphs_.blocks().size()) break;
        std::size_t first = found.itemsBefore;
        const auto& block = paragraphs_.blocks()[found.block];
        if (block.summary.invalid == 1) {  // a keystroke's usual case: one paragraph, the block's summary followed
            std::size_t k = 0;
            while (block.items[k].valid) ++k;
            const ParagraphText& text = storage_->paragraphAtIndex(first + k);
            paragraphs_.modifyItem(first + k, [&](ParagraphLayout& item) {
                layOut(item, text, text.contentLength(), font);
            });
            continue;
        }
        // With several invalid paragraphs, the whole block is laid out in one modification.
        paragraphs_.modifyBlock(found.block, [&](std::vector<ParagraphLayout>& items) {
            for (std::size_t k = 0; k < items.size(); ++k) {
                if (items[k].valid) continue;
                const ParagraphText& text = storage_->paragraphAtIndex(first + k);
                layOut(items[k], text, text.contentLength(), font);
            }
        });
    }
}

foundation::Rect LayoutManager::usedRectForTextContainer(TextContainer& container) {
    if (!holdsText(container)) return {};
    ensureLayoutForTextContainer(container);
    const Summary& total = paragraphs_.total();
    // For example, a widest line of 300 with padding 5 gives a width of 310.
    double width = total.widestLine + 2 * container.effectiveLineFragmentPadding();
    double height = static_cast<double>(total.lineCount) * layoutFont().lineHeight();
    return {{0, 0}, {width, height}};
}

foundation::Rect LayoutManager::paragraphBandForCharacterIndex(TextContainer& container, std::size_t characterIndex) {
    if (!holdsText(container)) return {};
    ensureLayoutForTextContainer(container);
    const double lineHeight = layoutFont().lineHeight();
    const double width = std::max(0.0, lineWidth_) + 2 * container.effectiveLineFragmentPadding();
    std::uint64_t firstLine = paragraphs_.total().lineCount, lineCount = 1;  // past the last paragraph
    if (characterIndex < storage_->length() && paragraphs_.size() > 0) {
        std::size_t start = 0;
        // Clamped so an index the storage maps past the layout list still names a paragraph.
        std::size_t paragraph = std::min(storage_->paragraphIndexAt(characterIndex, start), paragraphs_.size() - 1);
        auto at = paragraphs_.locate(paragraph);
        const auto& items = paragraphs_.blocks()[at.block].items;
        // The lines of all earlier blocks plus the earlier paragraphs of this block; the same sum
        // appears in lineFragmentForCharacterIndex.
        firstLine = paragraphs_.prefix(at.block).before.lineCount;
        for (std::size_t i = 0; i < at.offset; ++i) firstLine += items[i].lineCount;
        // A paragraph reporting zero lines still gets a one-line band.
        lineCount = std::max<std::uint64_t>(1, items[at.offset].lineCount);
    } else {
        // The end of the text: its last line and the one a final line break opens.
        firstLine = firstLine > 0 ? firstLine - 1 : 0;
        lineCount = 2;
    }
    return {{0, static_cast<double>(firstLine) * lineHeight}, {width, static_cast<double>(lineCount) * lineHeight}};
}

std::size_t LayoutManager::characterIndexForPoint(foundation::Point point, TextContainer& container) {
    if (!holdsText(container)) return 0;
    ensureLayoutForTextContainer(container);
    const Font& font = layoutFont();
    // The negated test also sends NaN to the start.
    if (!(point.y >= 0)) return 0;
    double row = std::floor(point.y / font.lineHeight());
    if (row >= static_cast<double>(paragraphs_.total().lineCount)) return storage_->length();
    auto line = static_cast<std::uint64_t>(row);
    // The paragraph holding that line, through the summary tree.
    auto found = paragraphs_.find([&](const Summary& s) { return s.lineCount > line; });
    line -= found.before.lineCount;
    std::size_t paragraph = found.itemsBefore;
    for (const auto& item : paragraphs_.blocks()[found.block].items) {
        if (line < item.lineCount) break;
        line -= item.lineCount;
        ++paragraph;
    }
    std::size_t start = storage_->paragraphStart(paragraph);
    const ParagraphText& text = storage_->paragraphAtIndex(paragraph);
    const std::size_t length = text.contentLength();
    // Offsets in LineLayout are measured from the line's start, past the padding.
    const double x = point.x - container.effectiveLineFragmentPadding();
    const bool rightToLeft = isRightToLeftParagraph(text);
    std::size_t index = start;
    forEachLine(paragraph, text, length, static_cast<std::size_t>(line), font,
                [&](std::size_t lineStart, std::size_t lineEnd, bool last) {
                    // A wrapped line ends before the next line's first character.
                    std::size_t limit = last ? lineEnd - lineStart : std::max<std::size_t>(lineEnd - lineStart, 1) - 1;
                    LineLayout shown(text.run(lineStart, lineEnd - lineStart), font, rightToLeft);
                    // Only the first line visited is used; returning false stops the walk.
                    index += lineStart + shown.indexForOffset(x - shown.alignmentOffset(lineWidth_), limit);
                    return false;
                });
    return index;
}

LineFragment LayoutManager::lineFragmentForCharacterIndex(TextContainer& container, std::size_t characterIndex) {
    if (!holdsText(container) || paragraphs_.size() == 0) return {};
    ensureLayoutForTextContainer(container);
    const Font& font = layoutFont();
    const double lineHeight = font.lineHeight();
    std::size_t start = 0;
    const std::size_t paragraph =
        std::min(storage_->paragraphIndexAt(std::min(characterIndex, storage_->length()), start), paragraphs_.size() - 1);
    auto at = paragraphs_.locate(paragraph);
    const auto& items = paragraphs_.blocks()[at.block].items;
    std::uint64_t line = paragraphs_.prefix(at.block).before.lineCount;
    for (std::size_t i = 0; i < at.offset; ++i) line += items[i].lineCount;
    const ParagraphText& text = storage_->paragraphAtIndex(paragraph);
    const std::size_t length = text.contentLength();
    const std::size_t offset = std::min(characterIndex - start, length);  // on the break: its last line
    std::size_t first = 0;
    if (const auto& kept = items[at.offset].kept; kept && !kept->pending) first = kept->lines.lineHolding(offset);
    line += first;
    LineFragment fragment;
    const double padding = container.effectiveLineFragmentPadding();
    forEachLine(paragraph, text, length, first, font, [&](std::size_t lineStart, std::size_t lineEnd, bool last) {
        // An offset at a wrapped line's end belongs to the following line.
        if (offset >= lineEnd && !last) {
            ++line;
            return true;
        }
        std::size_t end = last ? text.size() : lineEnd;  // the paragraph break goes with its last line
        fragment = LineFragment{paragraph, start + lineStart, end - lineStart,
                                {{padding, static_cast<double>(line) * lineHeight}, {std::max(0.0, lineWidth_), lineHeight}}};
        return false;
    });
    return fragment;
}

void LayoutManager::enumerateLineFragmentsInRect(TextContainer& container, foundation::Rect rect,
                                                 const std::function<bool(const LineFragment&)>& body) {
    if (!holdsText(container)) return;
    ensureLayoutForTextContainer(container);
    const Font& font = layoutFont();
    const double lineHeight = font.lineHeight();
    const std::uint64_t lines = paragraphs_.total().lineCount;
    double top = std::max(0.0, rect.origin.y);
    double bottom = rect.origin.y + rect.size.height;
    // Returns when the line height is not positive, the band is empty or NaN, or the band starts
    // below the last line.
    if (!(lineHeight > 0) || !(bottom > top) || !(top < static_cast<double>(lines) * lineHeight)) return;
    // The first line at or below the clamped top, then its paragraph and that paragraph's first
    // line, found the same way as in characterIndexForPoint.
    auto line = static_cast<std::uint64_t>(std::floor(top / lineHeight));
    auto found = paragraphs_.find([&](const Summary& s) { return s.lineCount > line; });
    std::uint64_t paragraphFirstLine = found.before.lineCount;
    std::size_t paragraph = found.itemsBefore;
    for (const auto& item : paragraphs_.blocks()[found.block].items) {
        if (line < paragraphFirstLine + item.lineCount) break;
        paragraphFirstLine += item.lineCount;
        ++paragraph;
    }
    const double padding = container.effectiveLineFragmentPadding();
    std::size_t paragraphStart = storage_->paragraphStart(paragraph);
    for (; paragraph < storage_->paragraphCount(); ++paragraph) {
        const ParagraphText& full = storage_->paragraphAtIndex(paragraph);
        bool more = forEachLine(paragraph, full, full.contentLength(),
                                static_cast<std::size_t>(line - paragraphFirstLine), font,
                                [&](std::size_t start, std::size_t end, bool last) {
                                    double y = static_cast<double>(line) * lineHeight;
                                    // A line starting at or below the band's bottom ends the whole
                                    // enumeration.
                                    if (y >= bottom) return false;
                                    if (last) end = full.size();  // the paragraph break goes with its last line
                                    LineFragment fragment{paragraph, paragraphStart + start, end - start,
                                                          {{padding, y}, {std::max(0.0, lineWidth_), lineHeight}}};
                                    ++line;
                                    return body(fragment);
                                });
        if (!more) return;
        // The next paragraph starts where this one's lines ended, and its text starts past this
        // paragraph's break.
        paragraphFirstLine = line;
        paragraphStart += full.size();
    }
}

}  // namespace vlm::appkit
