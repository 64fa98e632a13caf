// Content measurement: height reports, their order and hysteresis, the scroller rule, the
// deferred pass, and boxes too narrow to measure in.
#include <gtest/gtest.h>

#include <random>

#include "platform/dispatch/main_queue.h"
#include "text_input/text_input_fixture.h"

using namespace vlm;
using foundation::Dictionary;
using foundation::Value;

namespace {

class MeasurementTest : public vlm::testing::TextInputFixture {
protected:
    // The "macContentSizeChange" bodies that reached the JavaScript side.
    std::vector<Value> sizeReports() {
        std::vector<Value> out;
        for (auto& e : viewEvents())
            if (e.name == "macContentSizeChange") out.push_back(e.body);
        return out;
    }
    static Value report(double height, int length) {
        return Dictionary{{"width", 0.0}, {"height", height}, {"textLength", length}};
    }
    std::int64_t mountFocused(const Dictionary& props, double width = 200, double height = 40) {
        std::int64_t tag = mount(props, width, height);
        settle();
        textBridge->uiManager().command(tag, "focus", {});
        js->clear();
        return tag;
    }
};

TEST_F(MeasurementTest, FirstUsableWidthReportsTheHeightOnce) {
    mount({{"initialText", "a"}});
    EXPECT_EQ(sizeReports(), std::vector<Value>{report(linesHeight(1), 1)});
}

TEST_F(MeasurementTest, ACharacterOutsideTheBasicPlaneCountsTwo) {
    mount({{"initialText", "\xF0\x9F\x98\x80"}});
    EXPECT_EQ(sizeReports(), std::vector<Value>{report(linesHeight(1), 2)});
}

TEST_F(MeasurementTest, AnEditAddingALineReportsTheHeightBeforeTheText) {
    mountFocused({{"initialText", "ab"}});
    type(u"c");  // same height: no report
    EXPECT_EQ(eventNames(), std::vector<std::string>{"change"});
    js->clear();
    press(appkit::kKeyCodeReturn, appkit::kShiftKeyMask);
    auto events = viewEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "macContentSizeChange");
    EXPECT_EQ(events[0].body, report(linesHeight(2), 4));
    EXPECT_EQ(events[1].name, "change");
    EXPECT_EQ(events[1].body, Value(Dictionary{{"text", "abc\n"}}));
}

TEST_F(MeasurementTest, WrappingTextGrowsTheTextViewButNeverTheBox) {
    std::int64_t tag = mountFocused({});
    for (int i = 0; i < 60; ++i) type(u"w");
    auto reports = sizeReports();
    ASSERT_FALSE(reports.empty());
    double height = reports.back()["height"].asNumber();
    EXPECT_GT(height, linesHeight(1));
    EXPECT_EQ(inspect(tag)["textViewFrame"]["height"], Value(height));
    EXPECT_EQ(component(tag)->frame().size.height, 40);
}

TEST_F(MeasurementTest, ScrollerOnlyPastMaxHeightOfAnAutoGrowingBox) {
    for (bool autoGrow : {true, false}) {
        SCOPED_TRACE(autoGrow);
        std::int64_t tag = mountFocused({{"autoGrow", autoGrow}, {"maxHeight", 40}});
        type(u"a");
        settle();
        js->clear();
        press(appkit::kKeyCodeReturn, appkit::kShiftKeyMask);  // two lines: 47 > 40.5
        auto reports = sizeReports();
        EXPECT_EQ(inspect(tag)["hasVerticalScroller"], Value(autoGrow));
        if (autoGrow) {
            // The switching pass reports nothing; the deferred one finds the same height.
            EXPECT_TRUE(reports.empty());
            EXPECT_EQ(inspect(tag)["clipSize"]["width"], Value(200.0 - appkit::ScrollView::kScrollerWidth));
        } else {
            EXPECT_EQ(reports, std::vector<Value>{report(linesHeight(2), 2)});
        }
        press(appkit::kKeyCodeDelete);
        EXPECT_EQ(inspect(tag)["hasVerticalScroller"], Value(false));
        textBridge->uiManager().unmount(tag);
    }
}

TEST_F(MeasurementTest, LongInsertionsQueueAComplexRemeasure) {
    mountFocused({}, 600);
    // The turn after an edit makes its change event's text; a long insertion queues a
    // remeasure beside it.
    appkit::user_input::paste(*window, std::u16string(31, u'x'));
    EXPECT_EQ(dispatch::MainQueue::shared().runPending(), 1u);
    appkit::user_input::paste(*window, std::u16string(32, u'y'));
    EXPECT_EQ(dispatch::MainQueue::shared().runPending(), 2u);
    settle();
    EXPECT_TRUE(sizeReports().empty());  // one line all along
}

TEST_F(MeasurementTest, ANarrowClipPostponesMeasuringUntilTheNextLayout) {
    std::int64_t tag = mount({{"initialText", "abc"}}, 1, 40);
    EXPECT_TRUE(sizeReports().empty());
    textBridge->uiManager().layout(tag, foundation::makeRect(0, 0, 200, 40));
    EXPECT_EQ(sizeReports(), std::vector<Value>{report(linesHeight(1), 3)});
}

TEST_F(MeasurementTest, TextTooNarrowToMeasureStopsRemeasuringAfterAFewTries) {
    // 10 wide leaves a text width of 1, where the complex path finds nothing: the box would
    // otherwise measure again on every turn and never settle.
    std::int64_t tag = mount({{"initialText", "abc"}}, 10, 40);
    EXPECT_TRUE(sizeReports().empty());
    textBridge->uiManager().layout(tag, foundation::makeRect(0, 0, 200, 40));
    EXPECT_EQ(sizeReports(), std::vector<Value>{report(linesHeight(1), 3)});
}

TEST_F(MeasurementTest, FontSizeAloneRunsNoPassAndTheNextPassUsesIt) {
    std::int64_t tag = mountFocused({{"initialText", "a"}});
    textBridge->uiManager().update(tag, {{"fontSize", 20}});
    EXPECT_TRUE(sizeReports().empty());
    type(u"b");
    EXPECT_EQ(sizeReports(), std::vector<Value>{report(linesHeight(1, 20), 2)});
}

TEST_F(MeasurementTest, AnUnchangedUpdateReportsNothing) {
    std::int64_t tag = mountFocused({{"initialText", "a"}, {"autoGrow", true}});
    textBridge->uiManager().update(tag, {});
    EXPECT_TRUE(viewEvents().empty());
}

}  // namespace

namespace {

// The complex pass keeps its private copy and takes only the span that changed; after any
// mix of typing, deleting, pastes, undo, text set from code and font changes it measures what
// a fresh editor measures for the same text.
TEST_F(MeasurementTest, ComplexPassFollowsChangesAsAFreshEditorWould) {
    using text_input::VLMMacTextViewContentView;
    std::mt19937 rng(2024);
    const std::u16string pieces[] = {u"word ", u"a", u" ", u"\n", u"\r\n", u"longerword", u"\U0001F600", u"-"};
    auto randomText = [&](std::size_t n) {
        std::u16string s;
        for (std::size_t i = 0; i < n; ++i) s += pieces[rng() % std::size(pieces)];
        return s;
    };
    auto editor = VLMMacTextViewContentView::create(foundation::makeRect(0, 0, 300, 100));
    editor->setTextProgrammatically(randomText(400));
    auto textView = editor->textView();
    // At 184 (the text view's own width) its own layout answers, at the others a private one.
    textView->textContainer()->setWidthTracksTextView(false);
    textView->textContainer()->setContainerSize(appkit::Size{184, foundation::kUnbounded});
    textView->layoutManager()->textContainerChangedGeometry(*textView->textContainer());
    const double widths[] = {60, 184, 284};
    for (int step = 0; step < 150; ++step) {
        std::u16string text = textView->string();
        int action = static_cast<int>(rng() % 10);
        if (action < 5) {
            std::size_t at = rng() % (text.size() + 1);
            std::size_t length = std::min<std::size_t>(text.size() - at, rng() % 3);
            textView->replaceRangeAsUser({at, length}, randomText(rng() % 3));
        } else if (action == 5) {
            textView->setSelectedRange({rng() % (text.size() + 1), 0});
            textView->paste(randomText(20));
        } else if (action == 6) {
            textView->undo();
        } else if (action == 7) {
            std::size_t at = rng() % (text.size() + 1);
            editor->setTextProgrammatically(text.substr(0, at) + randomText(3) + text.substr(at));
        } else if (action == 8) {
            editor->setFontSize(rng() % 2 ? 13 : 17);
        }
        if (step % 2) continue;  // let changes pile up between passes
        double width = widths[rng() % std::size(widths)];
        auto fresh = VLMMacTextViewContentView::create(foundation::makeRect(0, 0, 300, 100));
        fresh->setFontSize(editor->fontSize());
        fresh->setTextProgrammatically(textView->string());
        ASSERT_EQ(editor->calculateContentHeightComplexForWidth(width), fresh->calculateContentHeightComplexForWidth(width))
            << "step " << step;
        // No second layout of the text is kept while the text view's own serves.
        if (width == 184) {
            ASSERT_EQ(textView->textStorage()->layoutManagers().size(), 1u);
        }
    }
    EXPECT_EQ(textView->textContainer()->size().width, 184);
}

}  // namespace
