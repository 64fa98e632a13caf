#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/appkit/text/font.h"

namespace vlm::appkit {

// One line of text laid out for showing and pointing at: its directional runs in visual
// order (the bidirectional algorithm in a paragraph of the given direction), each shaped in
// its own direction with the font that has its characters, tabs advanced to the default
// tab stops. Offsets are points from the line's left edge; code unit indices are the
// line's. Left-to-right text the font covers is one run shaped as one piece, as it always
// was. Built for a line at a time (drawing, a click, a caret move); holds no text.
//
// The caret stands in the gaps between clusters: every visual gap of the line stands for
// one index (where two runs of different directions meet, the index of the run that goes
// the paragraph's way), so moving through the gaps left or right reaches every index once.
class LineLayout {
public:
    // `line` without its paragraph break.
    LineLayout(std::u16string_view line, const Font& font, bool paragraphRightToLeft);

    struct Glyph {
        std::uint32_t id = 0;
        double x = 0;  // from the line's left edge
        double y = 0;  // upwards from the baseline
    };
    // Glyphs of one font, for drawing.
    struct Run {
        const Font* font = nullptr;
        std::vector<Glyph> glyphs;
    };
    const std::vector<Run>& runs() const { return runs_; }

    std::size_t length() const { return length_; }
    bool isRightToLeft() const { return rightToLeft_; }
    // The advance of the whole line, trailing white space included.
    double width() const { return width_; }
    // Where the line starts in a line box of the given width: natural alignment, so a
    // right-to-left paragraph's lines end at the box's right edge.
    double alignmentOffset(double boxWidth) const { return rightToLeft_ ? boxWidth - width_ : 0; }

    // The caret's offset at an index (0 to length()).
    double caretOffset(std::size_t index) const;
    // The index of the gap nearest to an offset, among indices up to `maxIndex` (a wrapped
    // line leaves out its end, which belongs to the next line).
    std::size_t indexForOffset(double x, std::size_t maxIndex) const;
    // The index one gap to the left or right of the caret at `index`, skipping indices past
    // `maxIndex`; nothing at the line's edge.
    std::optional<std::size_t> visualNeighbour(std::size_t index, bool toRight, std::size_t maxIndex) const;
    // The spans (left, right) the clusters of [from, to) cover, left to right, touching
    // spans joined.
    std::vector<std::pair<double, double>> spansForRange(std::size_t from, std::size_t to) const;

private:
    struct Cluster {
        std::size_t start = 0;
        std::size_t end = 0;
        double left = 0;
        double right = 0;
        bool rightToLeft = false;
    };
    struct Gap {
        double x = 0;
        std::size_t index = 0;
    };
    void shapeSegment(std::u16string_view line, std::size_t start, std::size_t end, bool rightToLeft, const Font& font,
                      double& pen);
    void findGaps();
    // The font of a fallback face at the line's size, made once per line.
    const Font& fallbackFont(const std::shared_ptr<const FontFace>& face, const Font& font);
    // The gap showing the caret at `index`, if one does.
    std::optional<std::size_t> gapOf(std::size_t index) const;

    std::size_t length_ = 0;
    bool rightToLeft_ = false;
    double width_ = 0;
    std::vector<Run> runs_;
    std::vector<std::shared_ptr<const Font>> fallbackFonts_;
    std::vector<Cluster> clusters_;  // left to right
    std::vector<Gap> gaps_;          // left to right
    std::vector<double> caret_;      // per index 0...length_
};

}  // namespace vlm::appkit
