#pragma once

#include "platform/appkit/drawing/graphics_context.h"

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

}  // namespace style
}  // namespace vlm::appkit
