#pragma once

#include "platform/appkit/popover.h"
#include "platform/appkit/view.h"

namespace vlm::appkit {

// The bubble a shown popover floats in: a rounded body with a shadow and an arrow on the
// side that faces the anchor, pointing at it. The popover's content view sits in the body.
class PopoverFrameView : public View {
public:
    static constexpr double kArrowLength = 9;
    static constexpr double kArrowWidth = 18;
    static constexpr double kRadius = 8;
    static constexpr double kShadow = 8;

    // Which side of the bubble the arrow is on, as seen on the screen.
    enum class ArrowSide { Top, Bottom, Left, Right };

    PopoverFrameView(ArrowSide side, double arrowOffset);
    const char* className() const override { return "PopoverFrameView"; }
    bool isFlipped() const override { return true; }

    // The popup size around content of this size, and where the content goes in it.
    static Size frameSizeForContent(Size content, ArrowSide side);
    static Rect contentRectInFrame(Size content, ArrowSide side);

    ArrowSide arrowSide() const { return side_; }
    // Distance of the arrow's tip from the bubble's left (Top/Bottom) or top (Left/Right) edge.
    double arrowOffset() const { return arrowOffset_; }
    void setArrowOffset(double offset);

    void drawRect(GraphicsContext& context, Rect dirty) override;

private:
    ArrowSide side_;
    double arrowOffset_;
};

}  // namespace vlm::appkit
