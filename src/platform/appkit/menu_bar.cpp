/*
 * Lays out, paints and takes presses on the bar drawn across the top of a window from the
 * application's main menu. slots works out the title positions again on every call from the
 * current main menu and font. slotAt, paint and pressAt all go through it, so the bar always
 * matches the menu as it is now. Opening and closing menus is left to the shared MenuTracker, and
 * paint reads the tracker's open menu-bar index to decide which title to highlight.
 */
#include "platform/appkit/menu_bar.h"

#include "platform/appkit/application.h"
#include "platform/appkit/color.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/palette.h"
#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/menu_tracker.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/window.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

std::vector<MenuBar::Slot> MenuBar::slots(const Window& window) { return slots(window.surfaceFrame().size.width); }

// Titles are laid left to right from x = 4, each as wide as its text plus the padding on both
// sides, and separators take no slot. For example, with padding 10, titles 30 and 40 wide give
// slots at x 4 (width 50) and x 54 (width 60), ending at 114.
std::vector<MenuBar::Slot> MenuBar::slots(double barWidth) {
    std::vector<Slot> result;
    auto menu = Application::shared().mainMenu();
    if (!menu) return result;
    const Font& font = *Font::systemFontOfSize(style::kFontSize);
    auto widthOf = [&](const std::string& title) {
        return font.widthOfString(foundation::utf8ToUtf16(title)) + 2 * kTitlePadding;
    };
    constexpr double kStart = 4;
    double x = kStart;
    for (const auto& item : menu->items()) {
        if (item->isSeparatorItem()) continue;
        double width = widthOf(item->title());
        result.push_back(Slot{x, width, item});
        x += width;
    }
    // When the last slot ends within the bar, every title fits and no overflow slot is made.
    if (x <= barWidth) return result;
    // The titles that fit before the overflow's own title stay; the rest go into its menu,
    // as items that open the same menus (the main menu's items stay where they are).
    double overflowWidth = widthOf(kOverflowTitle);
    // Keeps the longest prefix of slots that still leaves room for the overflow title after them.
    // For example, with a bar 130 wide, an overflow 30 wide and slots ending at 54 and 114: 54 +
    // 30 fits, but 114 + 30 = 144 does not, so kept is 1.
    std::size_t kept = 0;
    while (kept < result.size() && result[kept].x + result[kept].width + overflowWidth <= barWidth) ++kept;
    auto overflow = Menu::create(kOverflowTitle);
    for (std::size_t i = kept; i < result.size(); ++i) {
        auto proxy = MenuItem::create(result[i].item->title());
        // An item without a submenu gets an empty menu of its own title, so the proxy still opens
        // something, the same way openMenuBarItem treats titles in the bar.
        proxy->setSubmenu(result[i].item->submenu() ? result[i].item->submenu() : Menu::create(result[i].item->title()));
        overflow->addItem(proxy);
    }
    // The overflow menu and its proxies are built again on every call, so slots taken at different
    // times hold different overflow items.
    auto overflowItem = MenuItem::create(kOverflowTitle);
    overflowItem->setSubmenu(overflow);
    // The overflow slot sits right after the last kept slot, or at the start when not even the
    // first title fits.
    double overflowX = kept > 0 ? result[kept - 1].x + result[kept - 1].width : kStart;
    result.resize(kept);
    result.push_back(Slot{overflowX, overflowWidth, overflowItem});
    return result;
}

long MenuBar::slotAt(const Window& window, double x) {
    auto all = slots(window);
    // Slots are half-open, so a point on the border between two slots belongs to the right one.
    // The result is -1 left of the first slot, past the last one, or when there is no main menu.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (x >= all[i].x && x < all[i].x + all[i].width) return static_cast<long>(i);
    return -1;
}

void MenuBar::paint(GraphicsContext& context, const Window& window) {
    double width = window.surfaceFrame().size.width;
    Rect bar = foundation::makeRect(0, 0, width, kHeight);
    context.fillRect(bar, *paletteColor("windowBackgroundColor"));
    // The line is centred half a pixel above the bar's bottom edge, so a one-pixel stroke fills
    // exactly the last pixel row of the bar.
    context.strokeLine({0, kHeight - 0.5}, {width, kHeight - 0.5}, *paletteColor("separatorColor"));
    const Font& font = *Font::systemFontOfSize(style::kFontSize);
    // This is -1 unless the tracker's open menu was opened from this window's bar, so at most one
    // title is highlighted.
    long open = MenuTracker::shared().menuBarIndex(window);
    auto slots = MenuBar::slots(window);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto& slot = slots[i];
        Rect r = foundation::makeRect(slot.x, 2, slot.width, kHeight - 4);
        bool highlighted = static_cast<long>(i) == open;
        if (highlighted) style::paintSelectionRow(context, r);
        auto color = highlighted ? paletteColor("selectedMenuItemTextColor") : paletteColor("labelColor");
        context.drawTextInRect(foundation::utf8ToUtf16(slot.item->title()), font, r, *color, TextAlignment::Center);
    }
}

void MenuBar::pressAt(const std::shared_ptr<Window>& window, double x) {
    auto& tracker = MenuTracker::shared();
    long index = slotAt(*window, x);
    // A press outside every slot closes the menu, and so does a press on the title whose menu is
    // already open, so pressing an open title shuts it.
    if (index < 0 || tracker.menuBarIndex(*window) == index) {
        tracker.close();
        return;
    }
    tracker.openMenuBarItem(window, index);
    // Held down, the press may be dragged to an item and released there.
    tracker.pressIsHeld();
}

}  // namespace vlm::appkit
