#include "platform/appkit/drawing/style_painter.h"

#include <algorithm>

#include "platform/appkit/color.h"
#include "platform/appkit/drawing/palette.h"

namespace vlm::appkit::style {

namespace {

Rect inset(Rect r, double d) {
    return foundation::makeRect(r.minX() + d, r.minY() + d, std::max(0.0, r.size.width - 2 * d),
                                std::max(0.0, r.size.height - 2 * d));
}

}  // namespace

void paintBezel(GraphicsContext& context, Rect rect, ControlState state) {
    auto face = paletteColor("controlColor");
    auto border = paletteColor("labelColor");
    context.fillRoundedRect(rect, kControlRadius, *face);
    if (state.pressed) context.fillRoundedRect(rect, kControlRadius, *withAlpha(*paletteColor("labelColor"), 0.12));
    context.strokeRoundedRect(rect, kControlRadius, *withAlpha(*border, state.enabled ? 0.25 : 0.12));
    if (state.focused) paintFocusRing(context, rect, kControlRadius);
}

void paintFieldFrame(GraphicsContext& context, Rect rect, ControlState state) {
    context.fillRoundedRect(rect, 3, *paletteColor("textBackgroundColor"));
    context.strokeRoundedRect(rect, 3, *withAlpha(*paletteColor("labelColor"), state.enabled ? 0.3 : 0.15));
    if (state.focused) paintFocusRing(context, rect, 3);
}

void paintFocusRing(GraphicsContext& context, Rect rect, double radius) {
    Rect ring = foundation::makeRect(rect.minX() - 2, rect.minY() - 2, rect.size.width + 4, rect.size.height + 4);
    context.strokeRoundedRect(ring, radius + 2, *paletteColor("keyboardFocusIndicatorColor"), 3);
}

void paintCheckMark(GraphicsContext& context, Rect rect, const Color& color) {
    Rect r = inset(rect, std::min(rect.size.width, rect.size.height) * 0.18);
    // Drawn from the lower left up; a flipped space mirrors the y values, so use midY.
    double top = r.minY(), bottom = r.maxY();
    if (!context.isFlipped()) std::swap(top, bottom);
    Path tick;
    tick.moveTo({r.minX(), r.midY()})
        .lineTo({r.minX() + r.size.width * 0.38, bottom})
        .lineTo({r.maxX(), top});
    context.strokePath(tick, color, std::max(1.5, r.size.width * 0.16));
}

void paintMixedMark(GraphicsContext& context, Rect rect, const Color& color) {
    Rect r = inset(rect, std::min(rect.size.width, rect.size.height) * 0.22);
    context.strokeLine({r.minX(), r.midY()}, {r.maxX(), r.midY()}, color, std::max(1.5, r.size.width * 0.16));
}

void paintSubmenuArrow(GraphicsContext& context, Rect rect, const Color& color) {
    double h = std::min(rect.size.height, 8.0), w = h * 0.6;
    double x = rect.midX() - w / 2, y = rect.midY();
    Path p;
    p.moveTo({x, y - h / 2}).lineTo({x + w, y}).lineTo({x, y + h / 2}).close();
    context.fillPath(p, color);
}

void paintChevronDown(GraphicsContext& context, Rect rect, const Color& color) {
    double w = std::min(rect.size.width, 8.0), h = w / 2;
    double x = rect.midX() - w / 2;
    double up = context.isFlipped() ? -h / 2 : h / 2;  // the open side of the chevron is up
    Path p;
    p.moveTo({x, rect.midY() + up}).lineTo({rect.midX(), rect.midY() - up}).lineTo({x + w, rect.midY() + up});
    context.strokePath(p, color, 1.6);
}

void paintPopupBackground(GraphicsContext& context, Rect rect) {
    Rect body = inset(rect, kPopupShadow);
    context.drawShadow(body, 6, kPopupShadow, 0.25);
    context.fillRoundedRect(body, 6, *paletteColor("controlBackgroundColor"));
    context.strokeRoundedRect(body, 6, *withAlpha(*paletteColor("labelColor"), 0.18));
}

void paintSelectionRow(GraphicsContext& context, Rect rect) {
    context.fillRoundedRect(rect, 4, *paletteColor("selectedContentBackgroundColor"));
}

}  // namespace vlm::appkit::style
