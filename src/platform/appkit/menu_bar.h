#pragma once

#include <memory>
#include <vector>

#include "platform/appkit/menu.h"

namespace vlm::appkit {

class GraphicsContext;
class Window;

// The bar a main window shows above its content on this desktop: the titles of the
// application's main menu, the open one highlighted. It belongs to the window, not to its
// view tree, and draws from the main menu as it is now.
struct MenuBar {
    static constexpr double kHeight = 24;
    static constexpr double kTitlePadding = 10;
    static constexpr const char* kOverflowTitle = "\u00bb";

    struct Slot {
        double x = 0;  // from the bar's left edge
        double width = 0;
        std::shared_ptr<MenuItem> item;
    };
    // One slot per top-level item of the application's main menu that fits in the window's
    // bar; when they do not all fit, the last slot is an overflow ("»") whose menu holds the
    // titles that did not fit, each opening its menu as a submenu.
    static std::vector<Slot> slots(const Window& window);
    static std::vector<Slot> slots(double barWidth);
    // The slot under x in the window's bar, or -1.
    static long slotAt(const Window& window, double x);
    // Paints the bar across the top of the window's surface (pixel coordinates, y down).
    static void paint(GraphicsContext& context, const Window& window);
    // A press at x in the bar: opens the menu under it, or closes the open one.
    static void pressAt(const std::shared_ptr<Window>& window, double x);
};

}  // namespace vlm::appkit
