// The key bindings' movements in a text view: by characters in visual order, by visual
// lines with a goal column, by pages, by words, to the ends of a line, a paragraph and the
// document; each also extending the selection. Every movement scrolls the caret into view.
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/appkit/scroll_view.h"
#include "platform/appkit/text/bidi_runs.h"
#include "platform/appkit/text/word_boundaries.h"
#include "platform/appkit/text_view.h"

namespace vlm::appkit {

namespace {

constexpr std::string_view kExtending = "AndModifySelection";

constexpr std::array<std::string_view, 16> kMovements = {
    "moveLeft",        "moveRight",        "moveUp",
    "moveDown",        "moveWordLeft",     "moveWordRight",
    "moveWordForward", "moveWordBackward", "moveToBeginningOfLine",
    "moveToEndOfLine", "pageUp",           "pageDown",
    "moveToBeginningOfParagraph", "moveToEndOfParagraph",
    "moveToBeginningOfDocument",  "moveToEndOfDocument",
};

// Words are looked for in a window of the paragraph around the index, widened while the
// answer lies on its cut edge, so a long paragraph is never copied whole.
constexpr std::size_t kWordWindow = 1024;

}  // namespace

std::size_t TextView::movingEnd() const {
    TextRange sel = effectiveSelection();
    return anchor_ == sel.location ? sel.location + sel.length : sel.location;
}

TextViewLine TextView::lineAt(std::size_t index) {
    LineFragment fragment = layoutManager_->lineFragmentForCharacterIndex(*container_, index);
    bool rightToLeft = fragment.paragraph < storage_->paragraphCount() &&
                       isRightToLeftParagraph(storage_->paragraphAtIndex(fragment.paragraph));
    return TextViewLine::make(fragment, *storage_, shownFont(), textContainerInset_, rightToLeft);
}

Rect TextView::caretRectForIndex(std::size_t index) {
    TextViewLine line = lineAt(std::min(index, length()));
    double x = line.caretX(std::clamp(index, line.start(), line.maxIndex));
    return foundation::makeRect(std::floor(x), line.top, 1, line.height);
}

std::size_t TextView::visualStep(std::size_t index, bool toRight) {
    TextViewLine line = lineAt(index);
    index = std::clamp(index, line.start(), line.maxIndex);
    if (auto next = line.layout.visualNeighbour(index - line.start(), toRight, line.maxIndex - line.start()))
        return line.start() + *next;
    // At the line's edge: on to the next line going the paragraph's way, back to the end of
    // the line before going the other way.
    if (toRight != line.layout.isRightToLeft()) return std::min(line.end(), length());
    if (line.start() == 0) return 0;
    return lineAt(line.start() - 1).maxIndex;
}

std::size_t TextView::verticalStep(std::size_t index, double dy) {
    TextViewLine line = lineAt(index);
    double x = goalX_.value_or(line.caretX(std::clamp(index, line.start(), line.maxIndex)));
    goalX_ = x;
    double y = line.top + line.height / 2 + dy;
    double top = textContainerInset_.height;
    if (y < top) return 0;
    if (y >= top + layoutManager_->usedRectForTextContainer(*container_).size.height) return length();
    return characterIndexForPoint(Point{x, y});
}

std::size_t TextView::wordStep(std::size_t index, bool forward) {
    for (;;) {
        std::size_t start = 0;
        std::size_t paragraph = storage_->paragraphIndexAt(std::min(index, length()), start);
        const ParagraphText& text = storage_->paragraphAtIndex(paragraph);
        const std::size_t end = start + text.contentLength();
        index = std::clamp(index, start, end);
        for (std::size_t reach = kWordWindow;; reach *= 4) {
            std::size_t from = forward ? index : (index - start > reach ? index - reach : start);
            std::size_t to = forward ? (end - index > reach ? index + reach : end) : index;
            std::u16string window = storage_->substringWithRange(from, to - from);
            auto found = forward ? nextWordEnd(window, 0) : previousWordStart(window, window.size());
            bool cut = forward ? to < end : from > start;
            bool onCutEdge = !found || (forward ? *found == window.size() : *found == 0);
            if (cut && onCutEdge) continue;
            if (found) return from + *found;
            break;
        }
        // No word left in this paragraph: on into the next one, or back into the one before.
        if (forward) {
            if (paragraph + 1 >= storage_->paragraphCount()) return length();
            index = start + text.size();
        } else {
            if (paragraph == 0) return 0;
            index = start - storage_->paragraphAtIndex(paragraph - 1).terminatorLength();
        }
    }
}

double TextView::pageHeight() const {
    if (auto clip = std::dynamic_pointer_cast<ClipView>(superview())) return clip->bounds().size.height;
    return bounds().size.height;
}

bool TextView::handleMovement(const std::string& selector) {
    std::string_view move = selector;
    bool extend = move.size() > kExtending.size() && move.ends_with(kExtending);
    if (extend) move.remove_suffix(kExtending.size());
    if (std::find(kMovements.begin(), kMovements.end(), move) == kMovements.end()) return false;

    const TextRange sel = effectiveSelection();
    std::size_t from = movingEnd();
    bool vertical = move == "moveUp" || move == "moveDown" || move == "pageUp" || move == "pageDown";
    if (!vertical) goalX_.reset();
    auto paragraphRightToLeft = [&](std::size_t index) {
        std::size_t start = 0;
        return isRightToLeftParagraph(storage_->paragraphAtIndex(storage_->paragraphIndexAt(index, start)));
    };
    std::size_t to = from;
    if (move == "moveLeft" || move == "moveRight") {
        bool right = move == "moveRight";
        if (!extend && sel.length > 0) {
            // A selection collapses to its edge on that side.
            bool forward = right != paragraphRightToLeft(sel.location);
            to = forward ? sel.location + sel.length : sel.location;
        } else {
            to = visualStep(from, right);
        }
    } else if (move == "moveWordLeft" || move == "moveWordRight") {
        to = wordStep(from, (move == "moveWordRight") != paragraphRightToLeft(from));
    } else if (move == "moveWordForward" || move == "moveWordBackward") {
        to = wordStep(from, move == "moveWordForward");
    } else if (move == "moveToBeginningOfLine" || move == "moveToEndOfLine") {
        TextViewLine line = lineAt(from);
        to = move == "moveToBeginningOfLine" ? line.start() : line.maxIndex;
    } else if (move == "moveToBeginningOfParagraph" || move == "moveToEndOfParagraph") {
        std::size_t start = 0;
        std::size_t paragraph = storage_->paragraphIndexAt(from, start);
        to = move == "moveToBeginningOfParagraph" ? start : start + storage_->paragraphAtIndex(paragraph).contentLength();
    } else if (move == "moveToBeginningOfDocument" || move == "moveToEndOfDocument") {
        to = move == "moveToBeginningOfDocument" ? 0 : length();
    } else {
        bool up = move == "moveUp" || move == "pageUp";
        if (!extend && sel.length > 0) from = up ? sel.location : sel.location + sel.length;
        bool page = move == "pageUp" || move == "pageDown";
        double step = page ? pageHeight() : shownFont().lineHeight();
        to = verticalStep(from, up ? -step : step);
        // A page also moves the view by a page, as far as the text goes.
        if (auto clip = page ? std::dynamic_pointer_cast<ClipView>(superview()) : nullptr) {
            Point origin = clip->bounds().origin;
            double range = std::max(0.0, frame().size.height - clip->bounds().size.height);
            double y = std::clamp(origin.y - frame().origin.y + (up ? -step : step), 0.0, range);
            clip->scrollToPoint(Point{origin.x, frame().origin.y + y});
        }
    }
    std::optional<double> goal = goalX_;
    if (extend) {
        breakUndoCoalescing();
        selectTo(to);
        offerPrimarySelection();
    } else {
        setSelectedRange({to, 0});
    }
    goalX_ = goal;
    scrollRangeToVisible({to, 0});
    return true;
}

void TextView::scrollRangeToVisible(TextRange range) {
    auto clip = std::dynamic_pointer_cast<ClipView>(superview());
    if (!clip || range.location == kNotFound) return;
    Rect caret = caretRectForIndex(std::min(range.location + range.length, length()));
    // The margin of the text container inset comes along, so the first and last lines are
    // shown with it.
    double top = caret.minY() - textContainerInset_.height;
    double bottom = caret.maxY() + textContainerInset_.height;
    Point origin = clip->bounds().origin;
    double visibleTop = origin.y - frame().origin.y;
    double height = clip->bounds().size.height;
    double y = visibleTop;
    if (bottom > y + height) y = bottom - height;
    if (top < y) y = top;
    y = std::clamp(y, 0.0, std::max(0.0, frame().size.height - height));
    if (y != visibleTop) clip->scrollToPoint(Point{origin.x, frame().origin.y + y});
}

}  // namespace vlm::appkit
