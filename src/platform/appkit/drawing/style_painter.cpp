/*
 * Paints the shared control shapes by layering fills, strokes and marks on a GraphicsContext, each
 * colour looked up by palette name when drawn. Most painters lay a base shape, then a pressed
 * tint, border and focus ring in that order, so later layers sit on top. Marks whose shape depends
 * on vertical direction ask the context whether it is flipped.
 */
#include "platform/appkit/drawing/style_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/color.h"
#include "platform/appkit/drawing/palette.h"

namespace vlm::appkit::style {

namespace {

// Shrinks on every side by d, never below zero size.
Rect inset(Rect r, double d) {
    return foundation::makeRect(r.minX() + d, r.minY() + d, std::max(0.0, r.size.width - 2 * d),
                                std::max(0.0, r.size.height - 2 * d));
}

}  // namespace

void paintBezel(GraphicsContext& context, Rect rect, ControlState state) {
    auto face = paletteColor("controlColor");
    auto border = paletteColor("labelColor");
    context.fillRoundedRect(rect, kControlRadius, *face);
    // The pressed tint goes over the face and under the border; the focus ring comes last so
    // nothing covers it.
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
    // The ring rectangle sits 2 outside the shape and strokeRoundedRect keeps its 3-wide stroke
    // inside that, so for a shape starting at x 10 the ring covers 8 to 11, overlapping the
    // border.
    Rect ring = foundation::makeRect(rect.minX() - 2, rect.minY() - 2, rect.size.width + 4, rect.size.height + 4);
    context.strokeRoundedRect(ring, radius + 2, *paletteColor("keyboardFocusIndicatorColor"), 3);
}

void paintCheckMark(GraphicsContext& context, Rect rect, const Color& color) {
    // A 14-point square is inset 2.52 on each side, leaving about 8.96; the line width max(1.5,
    // 8.96 x 0.16) comes to 1.5.
    Rect r = inset(rect, std::min(rect.size.width, rect.size.height) * 0.18);
    // Drawn from the lower left up; a flipped space mirrors the y values, so use midY.
    double top = r.minY(), bottom = r.maxY();
    // Unflipped, the visual bottom is minY, so the two are swapped to keep the tick's point
    // downwards.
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
    // Height is capped at 8 with width 0.6 of it: a 20-high row gives a 4.8 by 8 triangle,
    // symmetric about midY so either y direction draws it the same.
    double h = std::min(rect.size.height, 8.0), w = h * 0.6;
    double x = rect.midX() - w / 2, y = rect.midY();
    Path p;
    p.moveTo({x, y - h / 2}).lineTo({x + w, y}).lineTo({x, y + h / 2}).close();
    context.fillPath(p, color);
}

void paintChevronDown(GraphicsContext& context, Rect rect, const Color& color) {
    double w = std::min(rect.size.width, 8.0), h = w / 2;
    double x = rect.midX() - w / 2;
    // With w 8, flipped puts the ends 2 above midY and the apex 2 below; unflipped turns the signs
    // over, and both point down on screen.
    double up = context.isFlipped() ? -h / 2 : h / 2;  // the open side of the chevron is up
    Path p;
    p.moveTo({x, rect.midY() + up}).lineTo({rect.midX(), rect.midY() - up}).lineTo({x + w, rect.midY() + up});
    context.strokePath(p, color, 1.6);
}

void paintPopupBackground(GraphicsContext& context, Rect rect) {
    // The body is inset by kPopupShadow so the shadow, drawn first, stays inside the given
    // rectangle.
    Rect body = inset(rect, kPopupShadow);
    context.drawShadow(body, 6, kPopupShadow, 0.25);
    context.fillRoundedRect(body, 6, *paletteColor("controlBackgroundColor"));
    context.strokeRoundedRect(body, 6, *withAlpha(*paletteColor("labelColor"), 0.18));
}

void paintSelectionRow(GraphicsContext& context, Rect rect) {
    context.fillRoundedRect(rect, 4, *paletteColor("selectedContentBackgroundColor"));
}

void paintCheckBox(GraphicsContext& context, Rect box, appkit::ControlState mark, ControlState state) {
    constexpr double kRadius = 3.5;
    bool marked = mark != appkit::ControlState::Off;
    // Disabled dims the marked fill and mark to 0.45 alpha; an unmarked box is dimmed only through
    // its border.
    double alpha = state.enabled ? 1.0 : 0.45;
    if (marked) {
        context.fillRoundedRect(box, kRadius, *withAlpha(*paletteColor("controlAccentColor"), alpha));
        auto ink = withAlpha(*paletteColor("alternateSelectedControlTextColor"), alpha);
        if (mark == appkit::ControlState::On)
            paintCheckMark(context, box, *ink);
        else
            paintMixedMark(context, box, *ink);
    } else {
        context.fillRoundedRect(box, kRadius, *paletteColor("controlColor"));
        context.strokeRoundedRect(box, kRadius, *withAlpha(*paletteColor("labelColor"), state.enabled ? 0.35 : 0.15));
    }
    if (state.pressed) context.fillRoundedRect(box, kRadius, *withAlpha(*paletteColor("labelColor"), 0.15));
    if (state.focused) paintFocusRing(context, box, kRadius);
}

void paintComboBoxButton(GraphicsContext& context, Rect rect, ControlState state) {
    Rect face = inset(rect, 2);
    if (state.pressed) context.fillRoundedRect(face, 3, *withAlpha(*paletteColor("labelColor"), 0.12));
    // Half a unit past a whole column, a 1-wide line covers exactly one pixel column instead of
    // blurring over two.
    double x = std::round(rect.minX()) + 0.5;
    context.strokeLine({x, rect.minY() + 4}, {x, rect.maxY() - 4}, *withAlpha(*paletteColor("labelColor"), 0.15));
    paintChevronDown(context, face,
                     *paletteColor(state.enabled ? "secondaryLabelColor" : "disabledControlTextColor"));
}

void paintCaret(GraphicsContext& context, double x, double minY, double maxY) {
    // On a whole pixel column, so the caret is one crisp pixel wide wherever it lands.
    double column = std::floor(x);
    context.fillRect(foundation::makeRect(column, minY, 1, maxY - minY), *paletteColor("textColor"));
}

void paintTextSelection(GraphicsContext& context, Rect rect, bool focused) {
    auto color = paletteColor("selectedTextBackgroundColor");
    // Without focus the selection colour is drawn at half its alpha.
    context.fillRect(rect, focused ? *color : *withAlpha(*color, 0.5));
}

void paintScroller(GraphicsContext& context, Rect track, Rect knob) {
    auto ink = paletteColor("labelColor");
    Rect lane = inset(track, 3);
    // Half the lane width gives fully round ends.
    double radius = lane.size.width / 2;
    context.fillRoundedRect(lane, radius, *withAlpha(*ink, 0.06));
    if (knob.isEmpty()) return;
    // Only the knob's y extent is used; its x and width come from the lane.
    Rect body = foundation::makeRect(lane.minX(), knob.minY(), lane.size.width, knob.size.height);
    context.fillRoundedRect(body, radius, *withAlpha(*ink, 0.4));
}

void paintGrip(GraphicsContext& context, Rect rect, bool highlighted, bool enabled) {
    constexpr int kDots = 5;
    constexpr double kDot = 2, kStep = 4;
    auto color = highlighted ? paletteColor("controlAccentColor")
                             : withAlpha(*paletteColor("labelColor"), enabled ? 0.45 : 0.18);
    bool vertical = rect.size.height >= rect.size.width;
    // Five dots 2 wide at a step of 4 span 18, so along runs -9, -5, -1, 3, 7 and the dots cover
    // -9 to 9 around the centre.
    double span = (kDots - 1) * kStep + kDot;
    for (int i = 0; i < kDots; ++i) {
        double along = i * kStep - span / 2;
        double x = vertical ? rect.midX() - kDot / 2 : rect.midX() + along;
        double y = vertical ? rect.midY() + along : rect.midY() - kDot / 2;
        Rect dot = foundation::makeRect(std::round(x), std::round(y), kDot, kDot);
        context.fillRoundedRect(dot, kDot / 2, *color);
    }
}

void paintFolderIcon(GraphicsContext& context, Rect rect, const Color& color) {
    // A body with a tab on its upper left; the tab is on top whichever way y grows.
    Rect body = foundation::makeRect(rect.minX() + 0.5, rect.minY() + rect.size.height * 0.25, rect.size.width - 1,
                                     rect.size.height * 0.65);
    double tabHeight = rect.size.height * 0.15;
    // In a 16 square the body is 10.4 high; flipped, it starts at y 4 with a 2.4 tab above it at
    // 1.6; unflipped, it moves to 1.6 and the tab sits on it at 12.
    double tabY = context.isFlipped() ? body.minY() - tabHeight : body.maxY();
    if (!context.isFlipped()) body.origin.y = rect.maxY() - rect.size.height * 0.25 - body.size.height;
    if (!context.isFlipped()) tabY = body.maxY();
    context.fillRoundedRect(foundation::makeRect(body.minX(), tabY, rect.size.width * 0.4, tabHeight + 1), 1, color);
    context.fillRoundedRect(body, 1.5, color);
}

void paintFileIcon(GraphicsContext& context, Rect rect, const Color& color) {
    Rect page = foundation::makeRect(rect.midX() - rect.size.width * 0.35, rect.minY() + 0.5, rect.size.width * 0.7,
                                     rect.size.height - 1);
    context.strokeRoundedRect(page, 1.5, color, 1.2);
    // The three lines fall at 35%, 53% and 71% of the page height, each on a half unit so a 1-wide
    // line fills one pixel row.
    double lineTop = page.minY() + page.size.height * 0.35;
    for (int i = 0; i < 3; ++i) {
        double y = std::round(lineTop + i * page.size.height * 0.18) + 0.5;
        context.strokeLine({page.minX() + 2.5, y}, {page.maxX() - 2.5, y}, color, 1);
    }
}

std::shared_ptr<const Color> rowTextColor(bool highlighted, bool enabled) {
    if (highlighted) return paletteColor("selectedMenuItemTextColor");
    return paletteColor(enabled ? "labelColor" : "disabledControlTextColor");
}

}  // namespace vlm::appkit::style
