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

Size MenuView::sizeForMenu(const Menu& menu, Style style, double minWidth) {
    const Font& font = menuFont();
    double titles = 0, keys = 0, height = 2 * kPadding;
    for (const auto& item : menu.items()) {
        height += rowHeight(*item);
        if (item->isSeparatorItem()) continue;
        titles = std::max(titles, font.widthOfString(foundation::utf8ToUtf16(item->title())));
        keys = std::max(keys, font.widthOfString(foundation::utf8ToUtf16(keyEquivalentLabel(item->keyEquivalent()))));
    }
    double width = style == Style::List ? 2 * kListInset + titles
                                        : std::max(kMinWidth, kGutter + titles + (keys > 0 ? kKeyGap + keys : 0) + kRightMargin);
    if (menu.items().empty()) height += kRowHeight;  // room for the empty menu's note
    return Size{std::max(std::ceil(width) + 2 * style::kPopupShadow, std::ceil(minWidth)), height + 2 * style::kPopupShadow};
}

Rect MenuView::rectOfItem(long index) const {
    double y = style::kPopupShadow + kPadding;
    const auto& items = menu_->items();
    for (long i = 0; i < static_cast<long>(items.size()); ++i) {
        double h = rowHeight(*items[static_cast<std::size_t>(i)]);
        if (i == index)
            return foundation::makeRect(style::kPopupShadow, y, bounds().size.width - 2 * style::kPopupShadow, h);
        y += h;
    }
    return {};
}

long MenuView::itemIndexAtPoint(Point p) const {
    const auto& items = menu_->items();
    for (long i = 0; i < static_cast<long>(items.size()); ++i)
        if (rectOfItem(i).contains(p)) return i;
    return -1;
}

void MenuView::setHighlightedIndex(long index) {
    if (index == highlighted_) return;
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
    if (items.empty()) {
        Rect row = foundation::makeRect(style::kPopupShadow + titleInset, style::kPopupShadow + kPadding, 200, kRowHeight);
        context.drawTextInRect(u"(empty)", font, row, *disabled);
        return;
    }
    for (long i = 0; i < static_cast<long>(items.size()); ++i) {
        const auto& item = *items[static_cast<std::size_t>(i)];
        Rect row = rectOfItem(i);
        if (item.isSeparatorItem()) {
            double y = std::round(row.midY()) + 0.5;
            context.strokeLine({row.minX() + 8, y}, {row.maxX() - 8, y}, *paletteColor("separatorColor"));
            continue;
        }
        bool enabled = item.isEffectivelyEnabled();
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
        if (auto key = keyEquivalentLabel(item.keyEquivalent()); !key.empty())
            context.drawTextInRect(foundation::utf8ToUtf16(key), font, title,
                                   highlighted ? color : *paletteColor("secondaryLabelColor"), TextAlignment::Right);
        if (item.submenu())
            style::paintSubmenuArrow(context, foundation::makeRect(row.maxX() - 18, row.minY(), 10, row.size.height),
                                     color);
    }
}

long MenuView::indexForEvent(const Event& e) const {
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
    long index = indexForEvent(e);
    if (index >= 0 && onChoose) onChoose(index);
}

}  // namespace vlm::appkit
