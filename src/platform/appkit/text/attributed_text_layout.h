#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/text/font.h"

namespace vlm::appkit {

// A run of text in one font: a piece of an attributed label.
struct TextRun {
    std::u16string text;
    std::shared_ptr<const Font> font;  // null: the system font of the default size
};

// Lines of an attributed label (runs of text in several fonts) broken greedily at the Unicode
// line-break opportunities, each piece between two opportunities shaped on its own (trailing
// white space hangs past the edge, a piece too long for a line is cut between clusters), hard
// breaks (LF, CR, CR LF, U+2028, U+2029) starting new lines. What is measured is what is drawn:
// the label draws each fragment where the layout put it. Touches no UI object and keeps its
// caches per thread, so any thread may lay out.
class AttributedTextLayout {
public:
    struct Options {
        double maxWidth = -1;    // negative or infinite: no limit
        double lineHeight = 0;   // 0: each line as tall as its tallest font (ascender + descender)
        std::size_t maxLines = 0;  // 0: no limit; the last line kept ends in an ellipsis when text is cut
    };
    // A shaped stretch of one run on one line.
    struct Fragment {
        std::size_t run = 0;
        std::u16string text;
        std::shared_ptr<const Font> font;
        double x = 0;      // from the line's start
        double width = 0;
    };
    struct Line {
        double top = 0;
        double height = 0;
        double baseline = 0;  // from the line's top
        double width = 0;     // hanging white space not counted
        std::vector<Fragment> fragments;
    };

    static AttributedTextLayout layOut(const std::vector<TextRun>& runs, const Options& options);

    const std::vector<Line>& lines() const { return lines_; }
    // The widest line and the lines' total height, in points (not rounded).
    double width() const { return width_; }
    double height() const { return height_; }

private:
    std::vector<Line> lines_;
    double width_ = 0;
    double height_ = 0;
};

}  // namespace vlm::appkit
