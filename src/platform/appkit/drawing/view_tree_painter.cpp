#include "platform/appkit/drawing/view_tree_painter.h"

#include <memory>
#include <vector>

#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/view.h"

namespace vlm::appkit {

namespace {

struct Step {
    View* view;
    bool superviewFlipped;
    bool leaving;  // restores the state saved when the view was entered
};

// Moves the context from the superview's coordinates into the view's, clipped to its
// bounds; false when nothing of the view is inside the clip.
bool enterView(GraphicsContext& context, const View& view, bool superviewFlipped) {
    Rect frame = view.frame();
    context.translate(frame.origin.x, frame.origin.y);
    if (view.isFlipped() != superviewFlipped) context.flipWithinHeight(frame.size.height);
    Rect bounds = view.bounds();
    context.translate(-bounds.origin.x, -bounds.origin.y);
    context.clipToRect(bounds);
    return !context.clipBounds().isEmpty();
}

}  // namespace

void paintViewTree(GraphicsContext& context, View& root, bool superviewFlipped) {
    std::vector<Step> steps{{&root, superviewFlipped, false}};
    // Subviews are reached through raw pointers: painting does not change the tree, and
    // the root's owner keeps every node alive for the pass.
    while (!steps.empty()) {
        Step step = steps.back();
        steps.pop_back();
        if (step.leaving) {
            if (step.view->alphaValue() < 1) context.endTransparencyLayer(step.view->alphaValue());
            context.restore();
            continue;
        }
        View& view = *step.view;
        if (view.isHidden() || view.frame().isEmpty() || view.alphaValue() <= 0) continue;
        context.save();
        if (!enterView(context, view, step.superviewFlipped)) {
            context.restore();
            continue;
        }
        // A translucent view and its subtree are drawn together, then blended in once.
        if (view.alphaValue() < 1) context.beginTransparencyLayer();
        {
            GraphicsStateGuard guard(context);
            view.drawRect(context, context.clipBounds());
        }
        steps.push_back({&view, false, true});
        const auto& subviews = view.subviews();
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
            steps.push_back({it->get(), view.isFlipped(), false});
    }
}

}  // namespace vlm::appkit
