#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/combo_box.h"
#include "platform/appkit/event.h"
#include "platform/appkit/menu.h"
#include "platform/appkit/open_panel.h"
#include "platform/appkit/pop_up_button.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window.h"

namespace vlm::appkit {

// What a person does, entering where a pointer or a keyboard would. Used by tests and by
// the automation channel alike. Main thread only.
namespace user_input {

// The item reached by titles from the menu's top level down, or nothing.
std::shared_ptr<MenuItem> findMenuItem(const std::shared_ptr<Menu>& menu, const std::vector<std::string>& path);
// Chooses the item as a click in its menu would; false when it is not enabled.
bool chooseMenuItem(const std::shared_ptr<MenuItem>& item);

// A point in a view's own top-left coordinates (y down from its top), as the window sees it.
Point windowPointForViewPoint(const View& view, Point topLeftPoint);

// A press and release at a point of the view (top-left coordinates), delivered through the
// window's hit testing. Button 0 primary, 1 secondary, 2 middle. `clickCount` is the press's
// count: 2 for the second press of a double-click.
void click(View& view, Point topLeftPoint, int button = 0, std::uint32_t modifiers = 0, int clickCount = 1);
// Press at `from`, `steps` drags to `to`, release there.
void drag(View& view, Point from, Point to, int steps = 4, int button = 0, std::uint32_t modifiers = 0);

// The pointer moves, with no button down, to a point of the view (top-left coordinates).
void movePointer(View& view, Point topLeftPoint);

// A turn of the scroll wheel over a point of the view (top-left coordinates); positive
// deltas scroll right and down.
void scrollWheel(View& view, Point topLeftPoint, double deltaX, double deltaY);

// One key press to the window's first responder (key down, then key up); a key equivalent
// of the main menu performs its item instead.
void pressKey(Window& window, std::uint16_t keyCode, const std::u16string& characters, std::uint32_t modifiers = 0);
// One key press to the application: to the key window as above, or with none only to the
// main menu's key equivalents. Answers whether something took the key down.
bool pressKeyInApplication(std::uint16_t keyCode, const std::u16string& characters, std::uint32_t modifiers = 0);
// One key event per character; typing stops if a key closes the window.
void typeText(Window& window, const std::u16string& text);
// The whole text inserted as one edit.
void paste(Window& window, const std::u16string& text);

// Picks an item from a combo box's list; false when the combo box is disabled or has no
// such item.
bool pickComboBoxItem(ComboBox& comboBox, long index);
// Chooses an item from a pop-up button's menu; false when the button is disabled or the
// item is missing or disabled.
bool choosePopUpItem(PopUpButton& button, long index);

enum class PanelChoice { Chosen, NotAllowed, NotOpen };
// Chooses a file (or folder) in an open panel and clicks Open.
PanelChoice chooseInOpenPanel(OpenPanel& panel, const std::string& path);
// Clicks Cancel; false when the panel is not open.
bool cancelOpenPanel(OpenPanel& panel);

}  // namespace user_input
}  // namespace vlm::appkit
