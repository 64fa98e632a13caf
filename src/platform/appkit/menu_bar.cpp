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

std::vector<MenuBar::Slot> MenuBar::slots() {
    std::vector<Slot> result;
    auto menu = Application::shared().mainMenu();
    if (!menu) return result;
    const Font& font = *Font::systemFontOfSize(style::kFontSize);
    double x = 4;
    for (const auto& item : menu->items()) {
        if (item->isSeparatorItem()) continue;
        double width = font.widthOfString(foundation::utf8ToUtf16(item->title())) + 2 * kTitlePadding;
        result.push_back(Slot{x, width, item});
        x += width;
    }
    return result;
}

void MenuBar::paint(GraphicsContext& context, const Window& window) {
    double width = window.surfaceFrame().size.width;
    Rect bar = foundation::makeRect(0, 0, width, kHeight);
    context.fillRect(bar, *paletteColor("windowBackgroundColor"));
    context.strokeLine({0, kHeight - 0.5}, {width, kHeight - 0.5}, *paletteColor("separatorColor"));
    const Font& font = *Font::systemFontOfSize(style::kFontSize);
    long open = MenuTracker::shared().menuBarIndex(window);
    auto slots = MenuBar::slots();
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
    auto slots = MenuBar::slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (x >= slots[i].x && x < slots[i].x + slots[i].width) {
            if (tracker.menuBarIndex(*window) == static_cast<long>(i))
                tracker.close();
            else
                tracker.openMenuBarItem(window, static_cast<long>(i));
            return;
        }
    }
    tracker.close();
}

}  // namespace vlm::appkit
