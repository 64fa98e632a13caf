#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/menu.h"
#include "platform/appkit/view.h"

namespace vlm::appkit {

// The contents of an open menu: one row per item (titles, check marks, key equivalents,
// submenu arrows, separators, disabled items greyed), over the popup background. Rows
// answer the pointer: moving over a row highlights it, a release on it chooses it.
class MenuView : public View {
public:
    static constexpr double kRowHeight = 22;
    static constexpr double kSeparatorHeight = 9;
    static constexpr double kPadding = 4;  // above the first and below the last row
    static constexpr double kGutter = 24;  // the check mark's column, before a menu's titles
    static constexpr double kListInset = 10;  // before a list's titles

    // A menu shows check marks, key equivalents and submenu arrows; a list (a combo box's)
    // only the titles.
    enum class Style { Menu, List };

    explicit MenuView(std::shared_ptr<Menu> menu, Style style = Style::Menu);
    const char* className() const override { return "MenuView"; }
    bool isFlipped() const override { return true; }
    Style style() const { return style_; }

    // The popup size that shows every row, shadow included, at least `minWidth` wide
    // (shadow included too).
    static Size sizeForMenu(const Menu& menu, Style style = Style::Menu, double minWidth = 0);
    // Which items the menu shows: all but the separators that would come first, last or
    // right after another separator (the menu's items themselves stay as they are).
    static std::vector<bool> shownItems(const Menu& menu);
    // "Ctrl+N", "Shift+Ctrl+Z": how a key equivalent reads on this desktop.
    static std::string keyEquivalentLabel(const std::string& keyEquivalent);

    const std::shared_ptr<Menu>& menu() const { return menu_; }
    long highlightedIndex() const { return highlighted_; }
    void setHighlightedIndex(long index);
    // The row under a point of the view, or -1.
    long itemIndexAtPoint(Point point) const;
    // A row's rectangle in the view (empty for an item that is not shown).
    Rect rectOfItem(long index) const;

    // What the pointer does: hovering a row (or a press on it), and releasing on it.
    std::function<void(long)> onHighlight;
    std::function<void(long)> onChoose;

    void drawRect(GraphicsContext& context, Rect dirty) override;
    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void mouseMoved(const Event& event) override;
    void mouseUp(const Event& event) override;

private:
    long indexForEvent(const Event& event) const;
    // Every item's row, in menu order (empty for items not shown).
    std::vector<Rect> rowRects() const;

    std::shared_ptr<Menu> menu_;
    Style style_;
    long highlighted_ = -1;
};

}  // namespace vlm::appkit
