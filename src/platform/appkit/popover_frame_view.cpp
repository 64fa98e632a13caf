/*
 * Sizes and paints the bubble around a popover's content. The static helpers add a kShadow margin
 * on every side plus kArrowLength on the arrow's side, and drawRect derives the body from the
 * view's bounds the same way, so the body lands exactly where contentRectInFrame puts the content.
 * The view is flipped, so minY is the top edge on screen.
 */
#include "platform/appkit/popover_frame_view.h"

#include <algorithm>

#include "platform/appkit/color.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/palette.h"

namespace vlm::appkit {

PopoverFrameView::PopoverFrameView(ArrowSide side, double arrowOffset) : side_(side), arrowOffset_(arrowOffset) {}

void PopoverFrameView::setArrowOffset(double offset) {
    if (offset == arrowOffset_) return;
    arrowOffset_ = offset;
    setNeedsDisplay();
}

// For example, 200×100 content with a Top arrow becomes 200+16 by 100+16+9, that is 216×125.
Size PopoverFrameView::frameSizeForContent(Size content, ArrowSide side) {
    bool vertical = side == ArrowSide::Top || side == ArrowSide::Bottom;
    return Size{content.width + 2 * kShadow + (vertical ? 0 : kArrowLength),
                content.height + 2 * kShadow + (vertical ? kArrowLength : 0)};
}

// Only Left and Top arrows push the content inward; Right and Bottom arrows sit past the content's
// far edge.
Rect PopoverFrameView::contentRectInFrame(Size content, ArrowSide side) {
    double x = kShadow + (side == ArrowSide::Left ? kArrowLength : 0);
    double y = kShadow + (side == ArrowSide::Top ? kArrowLength : 0);
    return Rect{{x, y}, content};
}

void PopoverFrameView::drawRect(GraphicsContext& context, Rect) {
    Size size = bounds().size;
    Rect body = foundation::makeRect(kShadow + (side_ == ArrowSide::Left ? kArrowLength : 0),
                                     kShadow + (side_ == ArrowSide::Top ? kArrowLength : 0),
                                     size.width - 2 * kShadow - (side_ == ArrowSide::Left || side_ == ArrowSide::Right ? kArrowLength : 0),
                                     size.height - 2 * kShadow - (side_ == ArrowSide::Top || side_ == ArrowSide::Bottom ? kArrowLength : 0));
    // The arrow: a triangle from the body's edge to the tip, its base kArrowWidth wide.
    Path arrow;
    double half = kArrowWidth / 2;
    switch (side_) {
        case ArrowSide::Top: {
            // The tip is clamped so the base stays clear of the rounded corners: for a 100 wide
            // body starting at x=8, the tip stays between 8+8+9=25 and 108-8-9=91.
            double x = std::clamp(arrowOffset_, body.minX() + kRadius + half, body.maxX() - kRadius - half);
            // The base points start one unit inside the body, so the fill covers the seam between
            // the arrow and the body.
            arrow.moveTo({x - half, body.minY() + 1}).lineTo({x, body.minY() - kArrowLength}).lineTo({x + half, body.minY() + 1});
            break;
        }
        case ArrowSide::Bottom: {
            double x = std::clamp(arrowOffset_, body.minX() + kRadius + half, body.maxX() - kRadius - half);
            arrow.moveTo({x - half, body.maxY() - 1}).lineTo({x, body.maxY() + kArrowLength}).lineTo({x + half, body.maxY() - 1});
            break;
        }
        case ArrowSide::Left: {
            double y = std::clamp(arrowOffset_, body.minY() + kRadius + half, body.maxY() - kRadius - half);
            arrow.moveTo({body.minX() + 1, y - half}).lineTo({body.minX() - kArrowLength, y}).lineTo({body.minX() + 1, y + half});
            break;
        }
        case ArrowSide::Right: {
            double y = std::clamp(arrowOffset_, body.minY() + kRadius + half, body.maxY() - kRadius - half);
            arrow.moveTo({body.maxX() - 1, y - half}).lineTo({body.maxX() + kArrowLength, y}).lineTo({body.maxX() - 1, y + half});
            break;
        }
    }
    arrow.close();
    // The arrow's 2-wide stroke goes first so that the body fill hides its inner half. The body's
    // border follows, and the arrow fill drawn last covers the border along the base, so the arrow
    // and the body read as one outline.
    context.drawShadow(body, kRadius, kShadow, 0.18);
    auto fill = paletteColor("controlBackgroundColor");
    auto border = withAlpha(*paletteColor("labelColor"), 0.2);
    context.strokePath(arrow, *border, 2);
    context.fillRoundedRect(body, kRadius, *fill);
    context.strokeRoundedRect(body, kRadius, *border);
    context.fillPath(arrow, *fill);
}

}  // namespace vlm::appkit
