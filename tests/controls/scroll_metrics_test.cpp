/*
 * Tests the getMetrics promise of the MacScrollViewMetrics module. It resolves with the vertical
 * offset, viewport height and content height of the scroll view at or under a tag. It rejects with
 * a code and message when the tag names no view, no scroll view lies under it, or the scroll view
 * has no document view. The fixture starts the call, settles, and returns the resolved JSON, the
 * rejection's code and message, or how many times it settled if that was not exactly once.
 */
#include "controls/MacScrollViewMetrics.h"
#include "controls_fixture.h"

namespace vlm::testing {
namespace {

using foundation::Dictionary;
using foundation::Value;

class ScrollMetricsTest : public ControlsTest {
protected:
    std::string metrics(Value tag) {
        auto outcomes = startCall("MacScrollViewMetrics", "getMetrics", {tag});
        settle();
        // A promise must settle exactly once, and any other count comes back as text so the failed
        // expectation shows it.
        if (outcomes->size() != 1) return "settled " + std::to_string(outcomes->size()) + " times";
        const auto& o = outcomes->front();
        return o.resolved ? foundation::toJson(o.value) : o.rejection.code + ": " + o.rejection.message;
    }
    std::int64_t scrollView(std::int64_t parent, double contentHeight, double offset, double height = 500) {
        return mount("ScrollView", {{"contentHeight", contentHeight}, {"contentOffsetY", offset}},
                     foundation::makeRect(0, 0, 300, height), parent);
    }
    std::int64_t container(std::optional<std::int64_t> parent = std::nullopt) {
        return mount("View", {}, foundation::makeRect(0, 0, 300, 350), parent);
    }
};

TEST_F(ScrollMetricsTest, MeasuresTheScrollViewAtOrUnderTheTag) {
    auto outer = container();
    auto middle = container(outer);
    auto scroll = scrollView(container(middle), 2000, 120);
    const char* expected = R"({"offsetY":120.0,"viewportHeight":500.0,"contentHeight":2000.0})";
    EXPECT_EQ(metrics(scroll), expected);
    // The outermost container finds the scroll view three levels below it.
    EXPECT_EQ(metrics(outer), expected);
}

TEST_F(ScrollMetricsTest, EarlierSubtreeWinsHoweverDeep) {
    auto outer = container();
    auto first = container(outer);
    // The first child's scroll view, four levels down, wins over the one mounted directly under
    // outer afterwards, so the search follows mount order rather than depth.
    scrollView(container(container(first)), 800, 10, 200);
    scrollView(outer, 900, 20, 300);
    EXPECT_EQ(metrics(outer), R"({"offsetY":10.0,"viewportHeight":200.0,"contentHeight":800.0})");
}

TEST_F(ScrollMetricsTest, UnflippedDocumentIsReadAsThePlatformGivesIt) {
    auto scroll = mount("ScrollView", {{"contentHeight", 1000}, {"contentOffsetY", 600}, {"flipped", false}},
                        foundation::makeRect(0, 0, 300, 400));
    EXPECT_EQ(metrics(scroll), R"({"offsetY":600.0,"viewportHeight":400.0,"contentHeight":1000.0})");
}

TEST_F(ScrollMetricsTest, Rejections) {
    auto plain = container();
    auto bare = appkit::ScrollView::create(foundation::makeRect(0, 0, 100, 100));
    // A bare scroll view registered under tag 9001 has no document view, which gives the third
    // kind of rejection.
    bridge()->uiManager().registerView(9001, bare);
    EXPECT_EQ(metrics(plain), "not_scroll_view: No NSScrollView found under reactTag");
    EXPECT_EQ(metrics(424242), "not_found: View not found for reactTag");
    EXPECT_EQ(metrics(Value()), "not_found: View not found for reactTag");
    EXPECT_EQ(metrics(9001), "no_document_view: ScrollView has no documentView");
}

TEST_F(ScrollMetricsTest, OnlyIntegralNumbersAreTags) {
    auto scroll = scrollView(root->rootTag(), 2000, 120);
    const char* found = R"({"offsetY":120.0,"viewportHeight":500.0,"contentHeight":2000.0})";
    EXPECT_EQ(metrics(static_cast<double>(scroll)), found) << "a whole double is the tag it reads";
    // The same tag plus a fraction, a boolean naming tag 1, a text and an out-of-range double.
    for (Value notATag : {Value(scroll + 0.5), Value(true), Value(std::to_string(scroll)), Value(1e300)})
        EXPECT_EQ(metrics(notATag), "not_found: View not found for reactTag") << foundation::toJson(notATag);
}

TEST_F(ScrollMetricsTest, FindsAScrollViewUnderAVeryDeepChain) {
    auto top = container();
    auto parent = top;
    // Twenty thousand nested containers, so the search must reach a scroll view at the bottom of a
    // very long chain.
    for (int i = 0; i < 20000; ++i) parent = mount("View", {}, foundation::makeRect(0, 0, 300, 350), parent);
    scrollView(parent, 800, 10, 200);
    EXPECT_EQ(metrics(top), R"({"offsetY":10.0,"viewportHeight":200.0,"contentHeight":800.0})");
}

}  // namespace
}  // namespace vlm::testing
