#include "platform/appkit/text/line_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/appkit/text/bidi_runs.h"
#include "platform/appkit/text/font_fallback.h"
#include "platform/appkit/text/run_shaping.h"
#include "platform/appkit/text/tab_stops.h"

namespace vlm::appkit {

LineLayout::LineLayout(std::u16string_view line, const Font& font, bool paragraphRightToLeft)
    : length_(line.size()), rightToLeft_(paragraphRightToLeft) {
    double pen = 0;
    for (const BidiRun& run : visualRuns(line, paragraphRightToLeft)) {
        // Within a run, the stretches a fallback face shows go in the run's direction too.
        std::vector<FontRun> pieces = fontRuns(font.face(), line, run.start, run.end);
        if (run.rightToLeft) std::reverse(pieces.begin(), pieces.end());
        for (const FontRun& piece : pieces)
            shapeSegment(line, piece.start, piece.end, run.rightToLeft, piece.fallback ? fallbackFont(piece.fallback, font) : font, pen);
    }
    width_ = pen;
    findGaps();
}

const Font& LineLayout::fallbackFont(const std::shared_ptr<const FontFace>& face, const Font& font) {
    for (const auto& f : fallbackFonts_)
        if (f->sharedFace() == face) return *f;
    fallbackFonts_.push_back(std::make_shared<const Font>(face, font.pointSize()));
    return *fallbackFonts_.back();
}

void LineLayout::shapeSegment(std::u16string_view line, std::size_t start, std::size_t end, bool rightToLeft,
                              const Font& font, double& pen) {
    thread_local std::vector<FontFace::Glyph> shaped;
    shapeRun(font.face(), line, start, end, rightToLeft, shaped);
    if (runs_.empty() || runs_.back().font != &font) runs_.push_back(Run{&font, {}});
    Run& run = runs_.back();
    const double scale = font.scale();
    const std::size_t first = clusters_.size();
    for (const auto& g : shaped) {
        std::size_t cluster = std::min<std::size_t>(g.cluster, line.size() - 1);
        double advance = g.xAdvance * scale;
        if (line[cluster] == u'\t')
            advance = nextTabStop(pen, kDefaultTabInterval) - pen;  // white space: nothing to draw
        else
            run.glyphs.push_back(Glyph{g.id, pen + g.xOffset * scale, g.yOffset * scale});
        if (clusters_.size() == first || clusters_.back().start != cluster)
            clusters_.push_back(Cluster{cluster, end, pen, pen, rightToLeft});
        pen += advance;
        clusters_.back().right = pen;
    }
    if (clusters_.size() == first) {  // nothing came out of shaping: the run still has a place
        clusters_.push_back(Cluster{start, end, pen, pen, rightToLeft});
        return;
    }
    // Each cluster runs to the next cluster start of the run, in logical order.
    std::vector<std::size_t> starts;
    for (std::size_t k = first; k < clusters_.size(); ++k) starts.push_back(clusters_[k].start);
    std::sort(starts.begin(), starts.end());
    for (std::size_t k = first; k < clusters_.size(); ++k) {
        auto next = std::upper_bound(starts.begin(), starts.end(), clusters_[k].start);
        clusters_[k].end = next == starts.end() ? end : *next;
    }
}

void LineLayout::findGaps() {
    caret_.assign(length_ + 1, std::numeric_limits<double>::quiet_NaN());
    if (clusters_.empty()) {
        gaps_.push_back(Gap{0, 0});
        caret_[0] = 0;
        return;
    }
    // Where no gap shows an index: the leading edge of its cluster; the line's end at the
    // trailing edge of the cluster that ends it.
    for (const auto& c : clusters_) {
        for (std::size_t i = c.start; i < c.end && i < length_; ++i) caret_[i] = c.rightToLeft ? c.right : c.left;
        if (c.end == length_) caret_[length_] = c.rightToLeft ? c.left : c.right;
    }
    // A gap between clusters of one direction, or at the line's edge, stands for one index;
    // where runs of two directions meet it could stand for either cluster's: it takes the
    // one no other gap stands for, else the one of the run that goes the paragraph's way.
    const std::size_t m = clusters_.size();
    std::vector<std::optional<std::size_t>> fromLeft(m + 1), fromRight(m + 1);
    gaps_.resize(m + 1);
    std::vector<bool> taken(length_ + 1, false);
    for (std::size_t k = 0; k <= m; ++k) {
        const Cluster* left = k > 0 ? &clusters_[k - 1] : nullptr;
        const Cluster* right = k < m ? &clusters_[k] : nullptr;
        gaps_[k].x = left ? left->right : right->left;
        if (left) fromLeft[k] = left->rightToLeft ? left->start : left->end;
        if (right) fromRight[k] = right->rightToLeft ? right->end : right->start;
        if (!fromLeft[k] || !fromRight[k] || *fromLeft[k] == *fromRight[k]) {
            gaps_[k].index = fromLeft[k] ? *fromLeft[k] : *fromRight[k];
            if (gaps_[k].index <= length_) taken[gaps_[k].index] = true;
        }
    }
    for (std::size_t n = 0; n <= m; ++n) {
        std::size_t k = rightToLeft_ ? m - n : n;
        if (!fromLeft[k] || !fromRight[k] || *fromLeft[k] == *fromRight[k]) continue;
        std::size_t a = *fromLeft[k], b = *fromRight[k];
        bool preferLeft = clusters_[k - 1].rightToLeft == rightToLeft_ ||
                          (clusters_[k].rightToLeft != rightToLeft_ && !rightToLeft_);
        std::size_t first = preferLeft ? a : b, second = preferLeft ? b : a;
        gaps_[k].index = taken[first] && !taken[second] ? second : first;
        taken[gaps_[k].index] = true;
    }
    // An index shown by two gaps takes the first in reading order.
    std::vector<bool> shown(length_ + 1, false);
    for (std::size_t n = 0; n <= m; ++n) {
        const Gap& gap = gaps_[rightToLeft_ ? m - n : n];
        if (gap.index > length_ || shown[gap.index]) continue;
        shown[gap.index] = true;
        caret_[gap.index] = gap.x;
    }
}

double LineLayout::caretOffset(std::size_t index) const {
    double x = caret_[std::min(index, length_)];
    return std::isnan(x) ? 0 : x;
}

std::optional<std::size_t> LineLayout::gapOf(std::size_t index) const {
    double x = caretOffset(index);
    std::optional<std::size_t> found;
    for (std::size_t k = 0; k < gaps_.size(); ++k) {
        if (gaps_[k].index != index) continue;
        if (!found || std::abs(gaps_[k].x - x) < std::abs(gaps_[*found].x - x)) found = k;
    }
    return found;
}

std::size_t LineLayout::indexForOffset(double x, std::size_t maxIndex) const {
    std::optional<std::size_t> best;
    double bestDistance = 0;
    for (const Gap& gap : gaps_) {
        if (gap.index > maxIndex) continue;
        double distance = std::abs(gap.x - x);
        if (!best || distance < bestDistance) {
            best = gap.index;
            bestDistance = distance;
        }
    }
    return best.value_or(std::min(maxIndex, length_));
}

std::optional<std::size_t> LineLayout::visualNeighbour(std::size_t index, bool toRight, std::size_t maxIndex) const {
    auto k = gapOf(index);
    if (!k) {
        // Inside a cluster: from the gap nearest to where the caret is drawn.
        double x = caretOffset(index);
        std::size_t nearest = 0;
        for (std::size_t g = 1; g < gaps_.size(); ++g)
            if (std::abs(gaps_[g].x - x) < std::abs(gaps_[nearest].x - x)) nearest = g;
        k = nearest;
    }
    for (std::size_t g = *k; toRight ? g + 1 < gaps_.size() : g > 0;) {
        g = toRight ? g + 1 : g - 1;
        if (gaps_[g].index <= maxIndex && gaps_[g].index != index) return gaps_[g].index;
    }
    return std::nullopt;
}

std::vector<std::pair<double, double>> LineLayout::spansForRange(std::size_t from, std::size_t to) const {
    std::vector<std::pair<double, double>> spans;
    for (const auto& c : clusters_) {
        if (c.end <= from || c.start >= to) continue;
        if (!spans.empty() && std::abs(spans.back().second - c.left) < 1e-6)
            spans.back().second = c.right;
        else
            spans.emplace_back(c.left, c.right);
    }
    return spans;
}

}  // namespace vlm::appkit
