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

    struct Slot {
        double x = 0;  // from the bar's left edge
        double width = 0;
        std::shared_ptr<MenuItem> item;
    };
    // One slot per top-level item of the application's main menu.
    static std::vector<Slot> slots();
    // Paints the bar across the top of the window's surface (pixel coordinates, y down).
    static void paint(GraphicsContext& context, const Window& window);
    // A press at x in the bar: opens the menu under it, or closes the open one.
    static void pressAt(const std::shared_ptr<Window>& window, double x);
};

}  // namespace vlm::appkit
