// Views mounted under a "ScrollView" are its content: they scroll, and only what is in view
// takes the pointer.
#include "controls_fixture.h"
#include "platform/appkit/scroll_view.h"

namespace vlm::testing {
namespace {

using foundation::makeRect;
using foundation::Point;

class ScrollViewContentTest : public ControlsTest {
protected:
    // A 300-point-high scroll view holding twelve checkboxes 30 points apart.
    void SetUp() override {
        ControlsTest::SetUp();
        scrollTag = mount("ScrollView", {{"contentHeight", 1200}, {"showsVerticalScrollIndicator", true}},
                          makeRect(10, 10, 280, 300));
        scroll = viewFor<appkit::ScrollView>(scrollTag);
        for (int i = 0; i < 12; ++i)
            rows.push_back(mount("MacCheckbox", {{"label", "Session " + std::to_string(i + 1)}, {"onChange", true}},
                                 makeRect(12, 12 + i * 30, 220, 22), scrollTag));
    }

    // The tags of the rows whose onChange went out.
    std::vector<std::int64_t> changedRows() {
        settle();
        std::vector<std::int64_t> out;
        for (const auto& m : js->ofKind("viewEvent")) out.push_back(m.tag);
        js->clear();
        return out;
    }

    std::string metrics() {
        auto outcomes = startCall("MacScrollViewMetrics", "getMetrics", {scrollTag});
        settle();
        return outcomes->size() == 1 ? foundation::toJson(outcomes->front().value) : "unsettled";
    }

    std::int64_t scrollTag = 0;
    std::shared_ptr<appkit::ScrollView> scroll;
    std::vector<std::int64_t> rows;
};

TEST_F(ScrollViewContentTest, ChildrenLiveInTheDocumentAndScrollWithIt) {
    auto row10 = viewFor<appkit::View>(rows[10]);
    EXPECT_EQ(row10->superview(), scroll->documentView());
    EXPECT_EQ(row10->frame().origin.y, 312) << "in the document's top-left coordinates";
    // Below the visible 300 points the eleventh row cannot be reached...
    click(*scroll, Point{50, 290});
    EXPECT_EQ(changedRows(), std::vector<std::int64_t>{rows[9]}) << "the tenth row's lower edge is in view";

    // ...until the wheel over a row brings it up; the rows keep their content frames.
    appkit::user_input::scrollWheel(*viewFor<appkit::View>(rows[0]), Point{20, 11}, 0, 240);
    EXPECT_EQ(row10->frame().origin.y, 312);
    click(*scroll, Point{50, 312 + 11 - 240});
    EXPECT_EQ(changedRows(), std::vector<std::int64_t>{rows[10]});
    // The eighth row now reaches above the scroll view: that part is neither drawn nor hit.
    click(*scroll, Point{50, -4});
    EXPECT_TRUE(changedRows().empty());
    EXPECT_EQ(metrics(), R"({"offsetY":240.0,"viewportHeight":300.0,"contentHeight":1200.0})");

    // The scroller moves the same content: its knob dragged back to the top.
    double x = 280 - appkit::ScrollView::kScrollerWidth / 2;
    appkit::user_input::drag(*scroll, Point{x, 70}, Point{x, 0});
    EXPECT_EQ(metrics(), R"({"offsetY":0.0,"viewportHeight":300.0,"contentHeight":1200.0})");
    click(*scroll, Point{50, 12 + 11});
    EXPECT_EQ(changedRows(), std::vector<std::int64_t>{rows[0]});
}

}  // namespace
}  // namespace vlm::testing
