/*
 * Draws one open menu or list as rows and maps points to rows, for the popups MenuTracker stacks.
 * Row geometry comes from rowRects, which is worked out again from the menu's current items for
 * every sizing, hit test, highlight redraw and paint. shownItems decides which separators get a
 * row at all. Mouse events become row indices and go to onHighlight and onChoose, which the
 * tracker sets; the view itself keeps only the highlighted index.
 */
#include "platform/appkit/menu_view.h"

#include <algorithm>
#include <cctype>

#include "platform/appkit/color.h"
#include "platform/appkit/drawing/palette.h"
#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/text/font.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

namespace {

constexpr double kKeyGap = 28;       // between a title and its key equivalent
constexpr double kRightMargin = 22;  // room for a submenu arrow
constexpr double kMinWidth = 160;

const Font& menuFont() { return *Font::systemFontOfSize(style::kFontSize); }

double rowHeight(const MenuItem& item) { return item.isSeparatorItem() ? MenuView::kSeparatorHeight : MenuView::kRowHeight; }

}  // namespace

MenuView::MenuView(std::shared_ptr<Menu> menu, Style style) : menu_(std::move(menu)), style_(style) {}

// For example, "z" gives "Ctrl+Z" and "Z" gives "Shift+Ctrl+Z", while any other key, or a longer
// one, is appended as given.
std::string MenuView::keyEquivalentLabel(const std::string& key) {
    if (key.empty()) return {};
    std::string label = "Ctrl+";
    if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) {
        if (std::isupper(static_cast<unsigned char>(key[0]))) label = "Shift+" + label;
        label += static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    } else {
        label += key;
    }
    return label;
}

// A separator is hidden at the start, right after another shown separator, and at the end. For
// example, sep, A, sep, sep, B, sep shows only A, the first of the middle pair, and B.
std::vector<bool> MenuView::shownItems(const Menu& menu) {
    const auto& items = menu.items();
    std::vector<bool> shown(items.size(), false);
    long lastShown = -1;  // the last item shown so far
    for (std::size_t i = 0; i < items.size(); ++i) {
        bool separator = items[i]->isSeparatorItem();
        if (separator && (lastShown < 0 || items[static_cast<std::size_t>(lastShown)]->isSeparatorItem())) continue;
        shown[i] = true;
        lastShown = static_cast<long>(i);
    }
    // A separator left last is hidden, so the menu never ends on a separator.
    if (lastShown >= 0 && items[static_cast<std::size_t>(lastShown)]->isSeparatorItem())
        shown[static_cast<std::size_t>(lastShown)] = false;
    return shown;
}

Size MenuView::sizeForMenu(const Menu& menu, Style style, double minWidth) {
    const Font& font = menuFont();
    double titles = 0, keys = 0, height = 2 * kPadding;
    auto shown = shownItems(menu);
    for (std::size_t i = 0; i < menu.items().size(); ++i) {
        if (!shown[i]) continue;
        const auto& item = menu.items()[i];
        height += rowHeight(*item);
        if (item->isSeparatorItem()) continue;
        titles = std::max(titles, font.widthOfString(foundation::utf8ToUtf16(item->title())));
        keys = std::max(keys, font.widthOfString(foundation::utf8ToUtf16(keyEquivalentLabel(item->keyEquivalent()))));
    }
    // A list is as wide as its widest title plus the insets. A menu adds a gutter for marks, a gap
    // and the widest key label when any item has a key, and room for the arrow, and is at least
    // 160 wide.
    double width = style == Style::List ? 2 * kListInset + titles
                                        : std::max(kMinWidth, kGutter + titles + (keys > 0 ? kKeyGap + keys : 0) + kRightMargin);
    // A menu with no shown rows gets one row's height for the empty note.
    if (std::find(shown.begin(), shown.end(), true) == shown.end()) height += kRowHeight;  // the empty menu's note
    // The width is rounded up and gets a shadow on both sides, and minWidth, which already counts
    // the shadow, wins when it is larger. The height gets a shadow on both sides as well.
    return Size{std::max(std::ceil(width) + 2 * style::kPopupShadow, std::ceil(minWidth)), height + 2 * style::kPopupShadow};
}

std::vector<Rect> MenuView::rowRects() const {
    const auto& items = menu_->items();
    // Hidden items keep an empty rect at their index, so the indices stay those of the menu's
    // items.
    std::vector<Rect> rows(items.size());
    auto shown = shownItems(*menu_);
    double y = style::kPopupShadow + kPadding;
    double width = bounds().size.width - 2 * style::kPopupShadow;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!shown[i]) continue;
        double h = rowHeight(*items[i]);
        rows[i] = foundation::makeRect(style::kPopupShadow, y, width, h);
        y += h;
    }
    return rows;
}

Rect MenuView::rectOfItem(long index) const {
    if (index < 0 || index >= static_cast<long>(menu_->items().size())) return {};
    return rowRects()[static_cast<std::size_t>(index)];
}

long MenuView::itemIndexAtPoint(Point p) const {
    auto rows = rowRects();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].isEmpty() && rows[i].contains(p)) return static_cast<long>(i);
    return -1;
}

void MenuView::setHighlightedIndex(long index) {
    if (index == highlighted_) return;
    // Only the old row and the new row are redrawn.
    if (highlighted_ >= 0) setNeedsDisplayInRect(rectOfItem(highlighted_));
    highlighted_ = index;
    if (index >= 0) setNeedsDisplayInRect(rectOfItem(index));
}

void MenuView::drawRect(GraphicsContext& context, Rect) {
    style::paintPopupBackground(context, bounds());
    const Font& font = menuFont();
    const auto& items = menu_->items();
    auto text = paletteColor("labelColor");
    auto disabled = paletteColor("disabledControlTextColor");
    auto selectedText = paletteColor("selectedMenuItemTextColor");
    bool list = style_ == Style::List;
    double titleInset = list ? kListInset : kGutter;
    auto rows = rowRects();
    // When every row is empty, only the empty note is drawn.
    if (std::all_of(rows.begin(), rows.end(), [](const Rect& r) { return r.isEmpty(); })) {
        Rect row = foundation::makeRect(style::kPopupShadow + titleInset, style::kPopupShadow + kPadding, 200, kRowHeight);
        context.drawTextInRect(u"(empty)", font, row, *disabled);
        return;
    }
    for (long i = 0; i < static_cast<long>(items.size()); ++i) {
        Rect row = rows[static_cast<std::size_t>(i)];
        if (row.isEmpty()) continue;
        const auto& item = *items[static_cast<std::size_t>(i)];
        if (item.isSeparatorItem()) {
            // Rounding the middle and adding half a pixel puts the one-pixel line on a whole pixel
            // row.
            double y = std::round(row.midY()) + 0.5;
            context.strokeLine({row.minX() + 8, y}, {row.maxX() - 8, y}, *paletteColor("separatorColor"));
            continue;
        }
        bool enabled = item.isEffectivelyEnabled();
        // A disabled row is never drawn highlighted, even when highlighted_ points at it.
        bool highlighted = i == highlighted_ && enabled;
        Rect inner = foundation::makeRect(row.minX() + 4, row.minY(), row.size.width - 8, row.size.height);
        if (highlighted) style::paintSelectionRow(context, inner);
        const Color& color = highlighted ? *selectedText : enabled ? *text : *disabled;
        // A styled title keeps its own colour until the row is highlighted.
        const auto& styled = item.attributedTitle();
        bool ownColor = styled && styled->foregroundColor && enabled && !highlighted;
        const Color& titleColor = ownColor ? *styled->foregroundColor : color;
        if (list) {
            Rect title = foundation::makeRect(row.minX() + titleInset, row.minY(), row.size.width - 2 * titleInset,
                                              row.size.height);
            context.drawTextInRect(foundation::utf8ToUtf16(item.title()), font, title, titleColor);
            continue;
        }
        Rect mark = foundation::makeRect(row.minX() + 8, row.midY() - 6, 12, 12);
        if (item.state() == ControlState::On) style::paintCheckMark(context, mark, color);
        if (item.state() == ControlState::Mixed) style::paintMixedMark(context, mark, color);
        Rect title = foundation::makeRect(row.minX() + kGutter, row.minY(), row.size.width - kGutter - kRightMargin,
                                          row.size.height);
        context.drawTextInRect(foundation::utf8ToUtf16(item.title()), font, title, titleColor);
        // The key label is drawn right-aligned in the same rect as the title, so it ends just
        // before the arrow margin.
        if (auto key = keyEquivalentLabel(item.keyEquivalent()); !key.empty())
            context.drawTextInRect(foundation::utf8ToUtf16(key), font, title,
                                   highlighted ? color : *paletteColor("secondaryLabelColor"), TextAlignment::Right);
        if (item.submenu())
            style::paintSubmenuArrow(context, foundation::makeRect(row.maxX() - 18, row.minY(), 10, row.size.height),
                                     color);
    }
}

long MenuView::indexForEvent(const Event& e) const {
    // The event location is in window coordinates, so it is converted into this view's coordinates
    // before the hit test.
    return itemIndexAtPoint(convertPointFromView(e.locationInWindow, nullptr));
}

void MenuView::mouseDown(const Event& e) {
    if (onHighlight) onHighlight(indexForEvent(e));
}

void MenuView::mouseDragged(const Event& e) {
    if (onHighlight) onHighlight(indexForEvent(e));
}

// A pointer moving over an open menu highlights the row under it, as it does on the desktop.
void MenuView::mouseMoved(const Event& e) {
    if (onHighlight) onHighlight(indexForEvent(e));
}

void MenuView::mouseUp(const Event& e) {
    // A release outside every row chooses nothing.
    long index = indexForEvent(e);
    if (index >= 0 && onChoose) onChoose(index);
}

}  // namespace vlm::appkit
