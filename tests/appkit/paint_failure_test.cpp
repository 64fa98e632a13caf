// A drawing that fails (a text range gone, memory run out) fails its pass and leaves nothing
// of it behind: no drawing state, and the region it was to paint is painted by the next pass.
#include <stdexcept>

#include "drawing_fixture.h"

namespace vlm::testing {
namespace {

class FailingView : public SwatchView {
public:
    using SwatchView::SwatchView;
    void drawRect(appkit::GraphicsContext& context, Rect dirty) override {
        if (failing) throw std::runtime_error("drawing failed");
        SwatchView::drawRect(context, dirty);
    }
    bool failing = true;
};

TEST_F(DrawingTest, ADrawingThatFailsLeavesNothingBehindAndTheNextPassPaintsIt) {
    auto w = makeWindow(200, 100);
    auto view = std::make_shared<FailingView>(makeRect(10, 10, 40, 20), rgb(1, 0, 0));
    root->addSubview(view);
    EXPECT_THROW(w->snapshot(), std::runtime_error);
    EXPECT_THROW(w->displayIfNeeded(), std::runtime_error) << "what it did not paint is still to paint";
    view->failing = false;
    Bitmap shot = w->snapshot();
    EXPECT_EQ(shot.pixelAt(12, 12), argb(255, 0, 0));
    EXPECT_EQ(shot.pixelAt(100, 50), argb(255, 255, 255));
}

}  // namespace
}  // namespace vlm::testing
