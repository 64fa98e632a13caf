#pragma once

#include <cstddef>
#include <vector>

#include "platform/appkit/text/block_list.h"
#include "platform/appkit/text/paragraph_lines.h"

namespace vlm::appkit {

// The lines of a long paragraph, each kept by its length, in blocks with summaries: finding
// the line at an offset, the widest line and replacing the lines an edit moved cost O(log n)
// and the size of a block, and the lines after an edit need no shifting.
class LineTable {
public:
    LineTable() = default;
    // `lines` as a layout gives them (the first starts at 0) for a text of `textLength`.
    LineTable(const std::vector<ParagraphLine>& lines, std::size_t textLength);

    std::size_t size() const { return lines_.size(); }
    std::size_t textLength() const { return lines_.total().length; }
    double widest() const { return lines_.total().widest; }

    // The line holding `offset`; the last line for an offset at or past the end.
    std::size_t lineHolding(std::size_t offset) const;
    // index < size()
    ParagraphLine line(std::size_t index) const;

    // Walks the lines from one of them on in O(1) per step.
    class Cursor {
    public:
        bool atEnd() const { return block_ >= table_->lines_.blocks().size(); }
        ParagraphLine line() const;
        std::size_t end() const;
        std::size_t index() const { return index_; }
        void next();

    private:
        friend class LineTable;
        const LineTable* table_ = nullptr;
        std::size_t block_ = 0, offset_ = 0, index_ = 0, start_ = 0;
    };
    Cursor cursorAt(std::size_t index) const;

    // Replaces the lines [first, first + count) with `lines` (starts as in the text now); the
    // last of them ends at `end`, where the lines after them begin.
    void replace(std::size_t first, std::size_t count, const std::vector<ParagraphLine>& lines, std::size_t end);

private:
    struct Line {
        std::size_t length = 0;
        double width = 0;
        bool cut = false;
    };
    struct Summary {
        std::size_t length = 0;
        double widest = 0;
        static Summary of(const Line& l) { return {l.length, l.width}; }
        Summary& operator+=(const Summary& o) {
            length += o.length;
            if (o.widest > widest) widest = o.widest;
            return *this;
        }
    };

    static std::vector<Line> measured(const std::vector<ParagraphLine>& lines, std::size_t end);

    BlockList<Line, Summary> lines_;
};

}  // namespace vlm::appkit
