#pragma once

#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/menu.h"

namespace vlm::appkit {

// The look of the shapes controls share, painted once here from the palette; each control
// only says where and in what state. Rectangles are in the caller's user space, whichever
// way its y axis grows.
namespace style {

struct ControlState {
    bool enabled = true;
    bool pressed = false;
    bool focused = false;
};

inline constexpr double kControlRadius = 5;
inline constexpr double kFontSize = 13;

// A raised button or pop-up face: a filled rounded rectangle with a hairline border.
void paintBezel(GraphicsContext& context, Rect rect, ControlState state);
// A sunken text-entry frame: the text background with a border.
void paintFieldFrame(GraphicsContext& context, Rect rect, ControlState state);
// The keyboard focus outline around a rounded shape.
void paintFocusRing(GraphicsContext& context, Rect rect, double radius);
// A tick fitted in the rectangle (a check mark of a box or a menu item).
void paintCheckMark(GraphicsContext& context, Rect rect, const Color& color);
// A short horizontal bar (the mixed state).
void paintMixedMark(GraphicsContext& context, Rect rect, const Color& color);
// A small triangle pointing right (a submenu).
void paintSubmenuArrow(GraphicsContext& context, Rect rect, const Color& color);
// A down-pointing chevron (a pop-up or a combo box's arrow).
void paintChevronDown(GraphicsContext& context, Rect rect, const Color& color);
// The background of an open menu or list: rounded, bordered, with a shadow around it
// (the rectangle leaves room for the shadow: kPopupShadow on every side).
inline constexpr double kPopupShadow = 6;
void paintPopupBackground(GraphicsContext& context, Rect rect);
// The highlighted row of a menu or list.
void paintSelectionRow(GraphicsContext& context, Rect rect);

// A check box's box, empty, ticked or with the mixed bar, fitted in the square.
inline constexpr double kCheckBoxSize = 14;
void paintCheckBox(GraphicsContext& context, Rect box, appkit::ControlState mark, ControlState state);
// The arrow button at the right end of a combo box's field.
void paintComboBoxButton(GraphicsContext& context, Rect rect, ControlState state);
// The text caret: a thin upright bar at x between two heights.
void paintCaret(GraphicsContext& context, double x, double minY, double maxY);
// Selected text's background; dimmer when its view does not have the keyboard.
void paintTextSelection(GraphicsContext& context, Rect rect, bool focused);
// An overlay scroller: a faint track with a rounded knob (the knob may be empty).
inline constexpr double kScrollerKnobMinLength = 20;
void paintScroller(GraphicsContext& context, Rect track, Rect knob);
// A grip of dots along the longer side of the rectangle, centred in it.
void paintGrip(GraphicsContext& context, Rect rect, bool highlighted, bool enabled);
// Small outline icons of a folder and of a file, fitted in the square, in the colour.
void paintFolderIcon(GraphicsContext& context, Rect rect, const Color& color);
void paintFileIcon(GraphicsContext& context, Rect rect, const Color& color);
// A list row's text colour: on the selection colour when highlighted, greyed when disabled.
std::shared_ptr<const Color> rowTextColor(bool highlighted, bool enabled);

}  // namespace style
}  // namespace vlm::appkit
