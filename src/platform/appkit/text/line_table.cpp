/*
 * Each line is kept by its length, not its start, so an edit before a line never rewrites it; a
 * line's start is recovered by adding the block summaries' lengths before its block to the lengths
 * of the items ahead of it in that block. measured turns a layout's starts into lengths. A Cursor
 * carries its block, position and running start, so next() adds one length instead of summing
 * again.
 */
#include "platform/appkit/text/line_table.h"

namespace vlm::appkit {

// A line's length is the next line's start minus its own; the last runs to `end`. Starts 0, 10, 25
// with end 40 give lengths 10, 15, 15.
std::vector<LineTable::Line> LineTable::measured(const std::vector<ParagraphLine>& lines, std::size_t end) {
    std::vector<Line> out;
    out.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t next = i + 1 < lines.size() ? lines[i + 1].start : end;
        out.push_back(Line{next - lines[i].start, lines[i].width, lines[i].cut});
    }
    return out;
}

LineTable::LineTable(const std::vector<ParagraphLine>& lines, std::size_t textLength) {
    lines_.assign(measured(lines, textLength));
}

std::size_t LineTable::lineHolding(std::size_t offset) const {
    if (lines_.size() == 0) return 0;
    auto found = lines_.find([&](const Summary& s) { return s.length > offset; });
    // No block's running length passes the offset, so the offset is at or past the text's end.
    if (found.block >= lines_.blocks().size()) return lines_.size() - 1;
    std::size_t start = found.before.length;
    const auto& items = lines_.blocks()[found.block].items;
    std::size_t k = 0;
    // The scan stops at the block's last item, so an offset inside the block always lands on a
    // line. With lengths 10, 15, 15 and offset 12, it passes the first line (10 ≤ 12) and stops at
    // k = 1.
    for (; k + 1 < items.size() && offset >= start + items[k].length; ++k) start += items[k].length;
    return found.itemsBefore + k;
}

LineTable::Cursor LineTable::cursorAt(std::size_t index) const {
    Cursor c;
    c.table_ = this;
    c.index_ = index;
    // An index past the lines gives a cursor already at its end.
    if (index >= lines_.size()) {
        c.block_ = lines_.blocks().size();
        return c;
    }
    auto at = lines_.locate(index);
    c.block_ = at.block;
    c.offset_ = at.offset;
    c.start_ = lines_.prefix(at.block).before.length;
    const auto& items = lines_.blocks()[at.block].items;
    for (std::size_t k = 0; k < at.offset; ++k) c.start_ += items[k].length;
    return c;
}

ParagraphLine LineTable::line(std::size_t index) const { return cursorAt(index).line(); }

ParagraphLine LineTable::Cursor::line() const {
    const Line& l = table_->lines_.blocks()[block_].items[offset_];
    return {start_, l.width, l.cut};
}

std::size_t LineTable::Cursor::end() const { return start_ + table_->lines_.blocks()[block_].items[offset_].length; }

void LineTable::Cursor::next() {
    const auto& items = table_->lines_.blocks()[block_].items;
    start_ += items[offset_].length;
    ++index_;
    // Stepping past a block's last item moves to the next block's first; block_ reaching the block
    // count is what atEnd reports.
    if (++offset_ == items.size()) {
        ++block_;
        offset_ = 0;
    }
}

void LineTable::replace(std::size_t first, std::size_t count, const std::vector<ParagraphLine>& lines,
                        std::size_t end) {
    lines_.replace(first, count, measured(lines, end));
}

}  // namespace vlm::appkit
