// Commits applied on the main thread, the basic view types, and text measured as it is drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"
#include "platform/appkit/scroll_view.h"
#include "platform/appkit/user_input.h"
#include "platform/react/basic_view.h"
#include "platform/react/text_label.h"

using namespace vlm;
using vlm::testing::kRecordingBundle;
using foundation::Array;
using foundation::Dictionary;
using foundation::Value;

namespace {

class CommitTest : public vlm::testing::EngineFixture {
protected:
    // Commits one batch from the engine and lets the main thread apply it.
    void commit(std::int64_t rootTag, const std::string& opsJson) {
        // The trailing "; 0" makes the eval answer 0 when commit returns normally, so anything
        // else in the result means the call did not finish normally, and it is printed as JSON.
        auto result = eval("__vlmNative.commit(JSON.stringify({rootTag: " + std::to_string(rootTag) + ", ops: " + opsJson +
                           "})); 0");
        ASSERT_EQ(result, Value(0)) << foundation::toJson(result);
        settle();
    }
    std::shared_ptr<appkit::View> view(std::int64_t tag) { return engineBridge->uiManager().viewForTag(tag); }
    // The frame in the parent's top-left coordinates.
    foundation::Rect frameOf(std::int64_t tag) { return view(tag)->frame(); }
};

// Raw pointers of the subviews in order, so child order can be compared with EXPECT_EQ.
std::vector<appkit::View*> children(const appkit::View& v) {
    std::vector<appkit::View*> out;
    for (const auto& s : v.subviews()) out.push_back(s.get());
    return out;
}

}  // namespace

TEST_F(CommitTest, OpsBuildATreeMoveViewsAndLetThemGo) {
    start(kRecordingBundle);
    auto root = openRoot("Main");
    std::int64_t r = root->rootTag();
    // Each op is a JSON array: create with tag, type and props; children with a parent and its
    // full ordered child list; frame with tag, x, y, width and height; the root is addressed by
    // its rootTag.
    commit(r, R"([
        ["create", 1000000, "View", {"backgroundColor": "#ff0000ff", "testID": "outer"}],
        ["create", 1000002, "View", {"accessibilityLabel": "first"}],
        ["create", 1000004, "Text", {"spans": [{"text": "hi"}]}],
        ["children", 1000000, [1000002, 1000004]],
        ["children", )" + std::to_string(r) + R"(, [1000000]],
        ["frame", 1000000, 10, 20, 200, 100],
        ["frame", 1000002, 0, 0, 50, 50],
        ["frame", 1000004, 0, 50, 50, 20]
    ])");
    ASSERT_TRUE(view(1000000));
    EXPECT_EQ(children(*root), std::vector<appkit::View*>{view(1000000).get()});
    EXPECT_EQ(children(*view(1000000)), (std::vector<appkit::View*>{view(1000002).get(), view(1000004).get()}));
    EXPECT_EQ(frameOf(1000000), foundation::makeRect(10, 20, 200, 100));
    // testID sets the accessibility identifier, and accessibilityLabel sets the label.
    EXPECT_EQ(view(1000000)->accessibilityIdentifier(), "outer");
    EXPECT_EQ(view(1000002)->accessibilityLabel(), "first");

    // Reordered, one moved up to the root (not destroyed), one let go; an op naming an
    // unknown tag or type is skipped and the rest applied.
    commit(r, R"([
        ["create", 1000006, "NoSuchType", {}],
        ["update", 424242, {"opacity": 0.5}],
        ["update", 1000000, {"opacity": 0.5, "testID": null}],
        ["children", 1000000, [1000004]],
        ["children", )" + std::to_string(r) + R"(, [1000002, 1000000]],
        ["delete", 1000004]
    ])");
    // 1000002 leaves 1000000 and becomes the root's first child, still the same view, because the
    // root's new list names it.
    EXPECT_EQ(children(*root), (std::vector<appkit::View*>{view(1000002).get(), view(1000000).get()}));
    EXPECT_TRUE(children(*view(1000000)).empty());
    // A deleted tag and a create of an unknown type both leave no view for their tag, and the
    // update of unknown 424242 changes nothing else.
    EXPECT_EQ(view(1000004), nullptr);
    EXPECT_EQ(view(1000006), nullptr);
    EXPECT_DOUBLE_EQ(view(1000000)->alphaValue(), 0.5);
    // A null testID clears the identifier to an empty string.
    EXPECT_EQ(view(1000000)->accessibilityIdentifier(), "");
}

TEST_F(CommitTest, ChildrenOfAScrollViewGoIntoItsDocumentAndItsScrollsAreEvents) {
    start(kRecordingBundle);
    auto root = openRoot("Main");
    commit(root->rootTag(), R"([
        ["create", 1000000, "ScrollView", {"contentHeight": 1000, "onScroll": true}],
        ["create", 1000002, "View", {}],
        ["children", 1000000, [1000002]],
        ["children", )" + std::to_string(root->rootTag()) + R"(, [1000000]],
        ["frame", 1000000, 0, 0, 300, 200],
        ["frame", 1000002, 0, 500, 300, 40]
    ])");
    auto scroll = std::dynamic_pointer_cast<appkit::ScrollView>(view(1000000));
    ASSERT_TRUE(scroll);
    EXPECT_EQ(view(1000002)->superview(), scroll->documentView());
    EXPECT_EQ(frameOf(1000002), foundation::makeRect(0, 500, 300, 40));  // content coordinates

    commit(root->rootTag(), R"([["update", 1000000, {"contentOffsetY": 120}]])");
    // Messages the bundle records land in the got array; only the viewEvent ones are kept here.
    Value scrolls = eval("got.filter(m => m.type === 'viewEvent')");
    ASSERT_EQ(scrolls.asArray().size(), 1u) << foundation::toJson(scrolls);
    // Setting contentOffsetY to 120 gives one onScroll event: contentSize is 300 wide from the
    // frame and 1000 tall from contentHeight, and layoutMeasurement is the 300 x 200 frame.
    EXPECT_EQ(foundation::toJson(scrolls.asArray()[0]),
              R"({"type":"viewEvent","tag":1000000,"name":"onScroll","body":{"contentOffset":{"x":0,"y":120},)"
              R"("contentSize":{"width":300,"height":1000},"layoutMeasurement":{"width":300,"height":200}}})");
}

TEST_F(CommitTest, PressesAndHoverOfAViewAreEventsAtPointsOfTheView) {
    start(kRecordingBundle);
    auto root = openRoot("Main");
    commit(root->rootTag(), R"([
        ["create", 1000000, "View", {"onPress": true, "onPressIn": true, "onPressOut": true, "onHoverIn": true, "onHoverOut": true}],
        ["create", 1000002, "View", {}],
        ["children", 1000000, [1000002]],
        ["children", )" + std::to_string(root->rootTag()) + R"(, [1000000]],
        ["frame", 1000000, 20, 20, 100, 100],
        ["frame", 1000002, 10, 10, 20, 20]
    ])");
    // The click lands at (5, 6) in the inner view, which has no handlers; the outer view, with the
    // inner at (10, 10), reports it at (15, 16), in the order pressIn, pressOut, press.
    appkit::user_input::click(*view(1000002), foundation::Point{5, 6});
    settle();
    Value got = eval("got.filter(m => m.type === 'viewEvent').map(m => [m.name, m.body.x, m.body.y])");
    EXPECT_EQ(got, Value(Array{Array{"onPressIn", 15, 16}, Array{"onPressOut", 15, 16}, Array{"onPress", 15, 16}}));

    // Over the inner view the outer one is still hovered; leaving both ends it, once.
    eval("got = []; 0");
    // Traced: (1, 1) in the inner view is (11, 11) in the outer, giving hoverIn; (90, 90) is still
    // inside the 100 x 100 outer view, so nothing; (300, 250) in the root is (280, 230) relative
    // to the outer at (20, 20), giving hoverOut.
    appkit::user_input::movePointer(*view(1000002), foundation::Point{1, 1});
    appkit::user_input::movePointer(*view(1000000), foundation::Point{90, 90});
    appkit::user_input::movePointer(*root, foundation::Point{300, 250});
    settle();
    got = eval("got.map(m => [m.name, m.body.x, m.body.y])");
    EXPECT_EQ(got, Value(Array{Array{"onHoverIn", 11, 11}, Array{"onHoverOut", 280, 230}}));

    // A press released outside the view is no press.
    eval("got = []; 0");
    // The drag ends at (150, 150), past the 100 x 100 view, so pressIn and pressOut come but no
    // onPress.
    appkit::user_input::drag(*view(1000000), foundation::Point{10, 10}, foundation::Point{150, 150}, 2);
    settle();
    EXPECT_EQ(eval("got.map(m => m.name)"), Value(Array{"onPressIn", "onPressOut"}));
}

TEST_F(CommitTest, MeasuredTextIsTheSizeTheTextViewDrawsAt) {
    start(kRecordingBundle);
    struct Case {
        const char* spec;
        double maxWidth;
    };
    // A maxWidth of -1 stands for an unbounded width and is sent as Infinity.
    const Case cases[] = {
        {R"({"spans":[{"text":"Hello world"}]})", -1},
        {R"({"spans":[{"text":"Hello world","fontWeight":"bold"}]})", -1},
        {R"({"spans":[{"text":"The quick brown fox jumps over the lazy dog"}]})", 100},
        {R"({"spans":[{"text":"The quick brown fox jumps over the lazy dog"}],"numberOfLines":2})", 100},
        {R"({"spans":[{"text":"Big ","fontSize":30},{"text":"small","fontSize":10,"fontWeight":"700"}],"lineHeight":40})", 1e9},
        {R"({"spans":[{"text":"one\ntwo\n"}]})", 500},
    };
    for (const auto& c : cases) {
        // The spec is turned into a JSON string literal so its quotes reach measureText escaped.
        Value measured = eval(std::string("JSON.parse(__vlmNative.measureText(") + foundation::toJson(Value(c.spec)) + ", " +
                              (c.maxWidth < 0 ? "Infinity" : std::to_string(c.maxWidth)) + "))");
        ASSERT_TRUE(measured.isDict()) << c.spec;
        auto spec = react::TextSpec::fromProps(foundation::parseJson(c.spec)->asDict());
        auto label = std::make_shared<react::TextLabel>();
        label->setSpec(spec);
        // A TextLabel with the same spec, sized to the measured box, must lay out the same number
        // of lines, and the measured width and height must be its drawn size rounded up.
        label->setFrame(foundation::makeRect(0, 0, measured["width"].asNumber(), measured["height"].asNumber()));
        const auto& drawn = label->currentLayout();
        EXPECT_EQ(measured["lineCount"], Value(static_cast<std::int64_t>(drawn.lines().size()))) << c.spec;
        EXPECT_EQ(measured["width"].asNumber(), std::ceil(drawn.width())) << c.spec;
        EXPECT_EQ(measured["height"].asNumber(), std::ceil(drawn.height())) << c.spec;
    }
    auto width = [&](const char* weight) {
        return eval(std::string("JSON.parse(__vlmNative.measureText('{\"spans\":[{\"text\":\"Hello\",\"fontWeight\":\"") +
                    weight + "\"}]}', Infinity)).width")
            .asNumber();
    };
    // Weight 600 measures as bold and 500 as normal, so the step from regular to bold falls
    // between them.
    EXPECT_GT(width("bold"), width("normal"));
    EXPECT_EQ(width("600"), width("bold"));
    EXPECT_EQ(width("500"), width("normal"));
    // numberOfLines of 2 caps the count at 2 even at a width of 20.
    EXPECT_EQ(eval("JSON.parse(__vlmNative.measureText('{\"spans\":[{\"text\":\"a b c d e f g h\"}],\"numberOfLines\":2}', 20)).lineCount"),
              Value(2));
    // A spec that is not JSON measures as zero in every field rather than failing.
    EXPECT_EQ(eval("__vlmNative.measureText('nonsense', 100)"), Value(R"({"width":0,"height":0,"lineCount":0})"));
}
