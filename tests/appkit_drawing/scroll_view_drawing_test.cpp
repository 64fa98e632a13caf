// The scroller follows the document and the offset; the wheel scrolls.
#include <gtest/gtest.h>

#include "appkit_drawing/drawing_fixture.h"
#include "platform/appkit/scroll_view.h"
#include "platform/appkit/user_input.h"

namespace vlm::testing {
namespace {

using appkit::ScrollView;
using foundation::makeRect;
using foundation::Point;

class ScrollViewDrawing : public DrawingFixture {
protected:
    // A 200-point-high scroll view over a document `height` tall, flipped or not.
    std::shared_ptr<ScrollView> scrollView(double height, bool flipped) {
        auto scroll = ScrollView::create();
        std::shared_ptr<appkit::View> document =
            flipped ? std::static_pointer_cast<appkit::View>(std::make_shared<FlippedView>()) : std::make_shared<appkit::View>();
        scroll->setDocumentView(document);
        scroll->setHasVerticalScroller(true);
        place(scroll, makeRect(20, 20, 200, 200));
        document->setFrame(makeRect(0, 0, scroll->contentView()->bounds().size.width, height));
        return scroll;
    }

    // The knob's top and bottom from the scroll view's top, in pixels (-1 and below: none).
    std::pair<int, int> knobSpan(const ScrollView& scroll) {
        Bitmap b = shot();
        Rect r = surfaceRect(scroll);
        int x = static_cast<int>(r.maxX() - ScrollView::kScrollerWidth / 2);
        int top = -1, bottom = -1;
        // The knob is clearly darker than the faint lane and the light background.
        for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y) {
            if (brightness(b.pixelAt(x, y)) < 200) {
                if (top < 0) top = y;
                bottom = y;
            }
        }
        return {top - static_cast<int>(r.minY()), bottom - static_cast<int>(r.minY())};
    }
};

TEST_F(ScrollViewDrawing, TheKnobSitsWhereTheOffsetSays) {
    struct Case {
        const char* name;
        bool flipped;
        double origin;   // the clip view's bounds origin y
        int knobTop;     // expected, from the scroll view's top
    };
    // 800 tall in 200: the knob is a quarter of the track, 50 points; 600 of range.
    const Case cases[] = {
        {"flipped at the top", true, 0, 0},
        {"flipped half way", true, 300, 75},
        {"flipped at the bottom", true, 600, 150},
        {"unflipped at the top", false, 600, 0},
        {"unflipped at the bottom", false, 0, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scroll = scrollView(800, c.flipped);
        scroll->contentView()->scrollToPoint(Point{0, c.origin});
        auto [top, bottom] = knobSpan(*scroll);
        EXPECT_NEAR(top, c.knobTop, 2);
        EXPECT_NEAR(bottom - top + 1, 50, 2);
        scroll->removeFromSuperview();
    }
}

TEST_F(ScrollViewDrawing, AScrollRepaintsTheScrollerAndADocumentThatFitsHasNoKnob) {
    auto scroll = scrollView(150, true);
    EXPECT_EQ(knobSpan(*scroll).first, -1 - static_cast<int>(surfaceRect(*scroll).minY()));
    scroll->documentView()->setFrameSize(foundation::Size{185, 400});
    EXPECT_NEAR(knobSpan(*scroll).second, 99, 2) << "a bigger document shrinks the knob";

    shot();
    scroll->contentView()->scrollToPoint(Point{0, 200});
    auto painted = window->displayIfNeeded();
    Rect track = surfaceRect(*scroll);
    track = makeRect(track.maxX() - ScrollView::kScrollerWidth, track.minY(), ScrollView::kScrollerWidth, track.size.height);
    bool covered = false;
    for (const auto& r : painted)
        if (r.minX() <= track.minX() && r.maxX() >= track.maxX() && r.minY() <= track.minY() && r.maxY() >= track.maxY())
            covered = true;
    EXPECT_TRUE(covered) << "the scroller was painted again";
}

TEST_F(ScrollViewDrawing, TheWheelScrollsWithinTheDocument) {
    struct Case {
        const char* name;
        bool flipped;
        double start, delta, expected;
    };
    const Case cases[] = {
        {"down a flipped document", true, 0, 120, 120},
        {"up a flipped document", true, 120, -50, 70},
        {"past the end", true, 500, 300, 600},
        {"past the start", true, 20, -300, 0},
        {"down an unflipped document", false, 600, 120, 480},
        {"past an unflipped document's end", false, 100, 300, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scroll = scrollView(800, c.flipped);
        scroll->contentView()->scrollToPoint(Point{0, c.start});
        appkit::user_input::scrollWheel(*scroll, Point{50, 50}, 0, c.delta);
        EXPECT_DOUBLE_EQ(scroll->contentView()->bounds().origin.y, c.expected);
        scroll->removeFromSuperview();
    }
    // A document that fits does not move; the wheel goes on to an outer scroll view.
    auto outer = scrollView(800, true);
    auto inner = ScrollView::create(makeRect(10, 10, 100, 100));
    inner->setDocumentView(std::make_shared<FlippedView>(makeRect(0, 0, 100, 50)));
    outer->documentView()->addSubview(inner);
    appkit::user_input::scrollWheel(*inner->documentView(), Point{10, 10}, 0, 40);
    EXPECT_EQ(inner->contentView()->bounds().origin.y, 0);
    EXPECT_EQ(outer->contentView()->bounds().origin.y, 40);
}

TEST_F(ScrollViewDrawing, TheScrollerIsDraggedAndItsTrackPressed) {
    struct Case {
        const char* name;
        bool flipped;
        double fromY, toY;  // the pointer, from the scroll view's top
        double expected;    // the distance scrolled from the document's top
    };
    // 800 tall in 200: the knob is 50 of the 200-point track, so a point of the knob's
    // travel (150) is four of the document's range (600).
    const Case cases[] = {
        {"the knob dragged down", true, 10, 40, 120},
        {"the knob dragged past the end", true, 10, 400, 600},
        {"the knob of an unflipped document", false, 10, 40, 120},
        {"a press on the track centres the knob there", true, 150, 150, 500},
        {"a press on the track, then dragged", true, 150, 160, 540},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scroll = scrollView(800, c.flipped);
        scroll->contentView()->scrollToPoint(Point{0, c.flipped ? 0.0 : 600.0});
        double x = 200 - ScrollView::kScrollerWidth / 2;
        appkit::user_input::drag(*scroll, Point{x, c.fromY}, Point{x, c.toY});
        double y = scroll->contentView()->bounds().origin.y;
        EXPECT_DOUBLE_EQ(c.flipped ? y : 600 - y, c.expected);
        scroll->removeFromSuperview();
    }
}

}  // namespace
}  // namespace vlm::testing
