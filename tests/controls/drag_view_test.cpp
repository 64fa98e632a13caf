/*
 * Tests the MacDragView drag handle. It checks the translation, view location and window page
 * positions reported in flipped and unflipped views, which presses count as middle-button
 * auxiliary clicks, and how dragEnabled stops or cancels drags. It also covers how nested handles
 * share a press, how the grip is painted and how keyboardAdjustable makes arrow keys step. The
 * fixture mounts a handle at (20, 30) sized 100 by 40 with every callback on, and can send single
 * mouse events so a drag can be interrupted midway.
 */
#include "controls/VLMMacDragView.h"
#include "controls_fixture.h"
#include "platform/appkit/drawing/bitmap.h"

namespace vlm::testing {
namespace {

using appkit::EventType;
using foundation::Dictionary;
using foundation::Point;
using foundation::Value;

// Every callback prop the handle reports, each turned on so the tests see all of its events.
const Dictionary kAllEvents{{"onDragStart", true},      {"onDragMove", true},     {"onDragEnd", true},
                            {"onDragCancel", true},     {"onAuxiliaryClick", true}, {"onKeyIncrement", true},
                            {"onKeyDecrement", true}};

class DragViewTest : public ControlsTest {
protected:
    void mountDrag(Dictionary props = kAllEvents) {
        tag = mount("MacDragView", props, foundation::makeRect(20, 30, 100, 40));
        drag = viewFor<controls::VLMMacDragView>(tag);
    }
    // One mouse event at a point of the view (top-left coordinates).
    void mouse(EventType type, Point at, int button = 0) {
        appkit::Event e;
        e.type = type;
        e.buttonNumber = button;
        // The point is given in the view's own coordinates and converted to the window before the
        // event goes through the application.
        e.locationInWindow = appkit::user_input::windowPointForViewPoint(*drag, at);
        e.window = window;
        appkit::Application::shared().sendEvent(e);
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        // Keeps only the event name, which is the text before the first space.
        for (auto& line : viewEvents()) out.push_back(line.substr(0, line.find(' ')));
        return out;
    }

    std::int64_t tag = 0;
    std::shared_ptr<controls::VLMMacDragView> drag;
};

TEST_F(DragViewTest, DragInAFlippedViewReportsTopLeftPositions) {
    mountDrag();
    // Four steps from (10, 10) to (30, 15) move 5 and 1.25 each. The first step starts the drag,
    // the next three move it and the release ends it, giving five events, and the page values add
    // the view's origin (20, 30) to the location.
    appkit::user_input::drag(*drag, {10, 10}, {30, 15}, 4);
    auto events = viewEvents();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0],
              R"(onDragStart {"translationX":5.0,"translationY":1.25,"locationX":15.0,"locationY":11.25,"pageX":35.0,"pageY":41.25})");
    EXPECT_EQ(events[1].substr(0, 11), "onDragMove ");
    EXPECT_EQ(events[4],
              R"(onDragEnd {"translationX":20.0,"translationY":5.0,"locationX":30.0,"locationY":15.0,"pageX":50.0,"pageY":45.0})");
}

// A drag handle with the platform's default (unflipped) coordinates.
class UnflippedDragView : public controls::VLMMacDragView {
public:
    // Reporting false makes the view use bottom-left coordinates, as a plain platform view does.
    bool isFlipped() const override { return false; }
};

TEST_F(DragViewTest, UnflippedViewAndContentViewAreMeasuredFromTheTop) {
    auto content = std::make_shared<appkit::View>();  // unflipped, 400 high
    window->setContentView(content);
    drag = controls::VLMMacDragView::create<UnflippedDragView>();
    drag->setFrame(foundation::makeRect(20, 50, 100, 40));
    content->addSubview(drag);
    std::vector<Dictionary> moves;
    drag->setOnDragEnd([&](Dictionary body) { moves.push_back(body); });

    // From 20 to 10 points above the bottom edge: 10 points down.
    appkit::user_input::drag(*drag, {10, 20}, {10, 30}, 2);
    ASSERT_EQ(moves.size(), 1u);
    // The view's top lies 400 − 50 − 40 = 310 below the content's top, so locationY 30 gives pageY
    // 340, and locationX 10 plus the frame's x 20 gives pageX 30.
    EXPECT_EQ(foundation::toJson(moves[0]),
              R"({"translationX":0.0,"translationY":10.0,"locationX":10.0,"locationY":30.0,"pageX":30.0,"pageY":340.0})");

    // Without a window the pointer is taken in window coordinates as it is.
    window->setContentView(nullptr);
    EXPECT_EQ(Value(drag->payloadForLocation({4, 6}, {0, 0}))["pageY"], Value(56.0));
}

TEST_F(DragViewTest, OnlyMiddleClicksAreAuxiliaryClicks) {
    mountDrag();
    // Only the button-2 click is reported. The button-1 click and the drag made with button 2 send
    // nothing.
    click(*drag, {10, 20}, 2);
    click(*drag, {10, 20}, 1);
    appkit::user_input::drag(*drag, {10, 10}, {60, 10}, 4, 2);
    EXPECT_EQ(viewEvents(),
              (std::vector<std::string>{
                  R"(onAuxiliaryClick {"translationX":0.0,"translationY":0.0,"locationX":10.0,"locationY":20.0,"pageX":30.0,"pageY":50.0,"button":2})"}));
}

TEST_F(DragViewTest, DisabledDragsSendNothingButMiddleClicksStillCount) {
    mountDrag();
    update(tag, {{"dragEnabled", false}});
    // Drag events are dropped while drags are disabled, but the middle click still reports
    // onAuxiliaryClick.
    appkit::user_input::drag(*drag, {10, 10}, {60, 10});
    click(*drag, {10, 10}, 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"onAuxiliaryClick"}));
    update(tag, {{"dragEnabled", Value()}});  // dropped: drags again
    // A single step from press to release gives a start and an end with no move between them.
    appkit::user_input::drag(*drag, {10, 10}, {60, 10}, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"onDragStart", "onDragEnd"}));
}

TEST_F(DragViewTest, DisablingDuringADragCancelsIt) {
    mountDrag();
    mouse(EventType::LeftMouseDown, {10, 10});
    mouse(EventType::LeftMouseDragged, {20, 10});
    mouse(EventType::LeftMouseDragged, {25, 10});
    // Disabling after two moves ends the drag with onDragCancel at the last reported translation,
    // 15 from x 10 to x 25. The move to 30 and the release then send nothing more.
    update(tag, {{"dragEnabled", false}});
    mouse(EventType::LeftMouseDragged, {30, 10});
    mouse(EventType::LeftMouseUp, {30, 10});
    auto events = viewEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].substr(0, events[2].find(' ')), "onDragCancel");
    EXPECT_NE(events[2].find(R"("translationX":15.0)"), std::string::npos);
}

TEST_F(DragViewTest, NestedHandlesRecogniseEachPressOnceInTheInnermostHandleUnderThePointer) {
    auto outer = mount("MacDragView", kAllEvents, foundation::makeRect(20, 30, 300, 200));
    auto inner = mount("MacDragView", kAllEvents, foundation::makeRect(10, 10, 100, 40), outer);
    auto outerView = viewFor<controls::VLMMacDragView>(outer);
    auto innerView = viewFor<controls::VLMMacDragView>(inner);
    // "tag name" of each view event, in order.
    auto seen = [&] {
        settle();
        std::vector<std::string> out;
        for (const auto& m : js->ofKind("viewEvent")) out.push_back(std::to_string(m.tag) + " " + m.name);
        js->clear();
        return out;
    };
    auto at = [](std::int64_t tag, std::vector<std::string> names) {
        for (auto& n : names) n = std::to_string(tag) + " " + n;
        return names;
    };

    // The press lies inside the inner handle, so only the inner handle reports the drag and the
    // outer one sends nothing.
    appkit::user_input::drag(*innerView, {10, 10}, {40, 10}, 2);
    EXPECT_EQ(seen(), at(inner, {"onDragStart", "onDragMove", "onDragEnd"}));
    click(*innerView, {10, 10}, 2);
    EXPECT_EQ(seen(), at(inner, {"onAuxiliaryClick"}));
    // Outside the inner handle the outer one has the press.
    appkit::user_input::drag(*outerView, {200, 150}, {230, 150}, 1);
    click(*outerView, {200, 150}, 2);
    EXPECT_EQ(seen(), at(outer, {"onDragStart", "onDragEnd", "onAuxiliaryClick"}));
    // An inner handle that takes no drags leaves them to the outer one; its middle click stays its own.
    update(inner, {{"dragEnabled", false}});
    appkit::user_input::drag(*innerView, {10, 10}, {40, 10}, 1);
    click(*innerView, {10, 10}, 2);
    EXPECT_EQ(seen(), (std::vector<std::string>{std::to_string(outer) + " onDragStart", std::to_string(outer) + " onDragEnd",
                                                std::to_string(inner) + " onAuxiliaryClick"}));
}

// The grip is drawn, lit while a drag is under way and faint while drags are off.
TEST_F(DragViewTest, TheGripLightsUpWhileDraggingAndFadesWhenDisabled) {
    mountDrag();
    // Takes the darkest pixel, by the mean of red, green and blue, in a 30 by 12 box around the
    // grip's centre; a lower number means more ink.
    auto gripInk = [&] {
        settle();
        appkit::Bitmap b = window->snapshot();
        // The grip's dots run along the view's long side, around its centre (70, 50 in the window).
        int darkest = 255;
        for (int y = 44; y < 56; ++y)
            for (int x = 55; x < 85; ++x) {
                auto p = b.pixelAt(x, y);
                darkest = std::min(darkest, static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3);
            }
        return darkest;
    };
    // Counts the pixels in the same box whose blue exceeds their red by more than 80.
    auto blueness = [&] {
        appkit::Bitmap b = window->snapshot();
        int blue = 0;
        for (int y = 44; y < 56; ++y)
            for (int x = 55; x < 85; ++x) {
                auto p = b.pixelAt(x, y);
                if ((p & 0xFF) > ((p >> 16) & 0xFF) + 80) ++blue;
            }
        return blue;
    };
    int idle = gripInk();
    EXPECT_LT(idle, 200) << "the grip is drawn";
    EXPECT_EQ(blueness(), 0);
    mouse(EventType::LeftMouseDown, {10, 10});
    mouse(EventType::LeftMouseDragged, {30, 10});
    settle();
    EXPECT_GT(blueness(), 4) << "lit while dragging";
    mouse(EventType::LeftMouseUp, {30, 10});
    settle();
    EXPECT_EQ(blueness(), 0);
    update(tag, {{"dragEnabled", false}});
    // The darkest grip pixel must be more than 40 levels lighter than it was while idle.
    EXPECT_GT(gripInk(), idle + 40) << "faint while drags are off";
}

// Records the keys that reach it up the responder chain.
class KeyRecorder : public react::BasicView {
public:
    // Collects the key code of every key that reaches this parent, to show which arrows the handle
    // passes up the chain.
    void keyDown(const appkit::Event& e) override { codes.push_back(e.keyCode); }
    std::vector<int> codes;
};

TEST_F(DragViewTest, ArrowKeysStepOnlyWithKeyboardAdjustment) {
    auto parent = std::make_shared<KeyRecorder>();
    parent->setFrame(foundation::makeRect(0, 0, 300, 200));
    root->addSubview(parent);
    drag = controls::VLMMacDragView::create();
    drag->setFrame(foundation::makeRect(10, 10, 100, 40));
    parent->addSubview(drag);
    std::vector<std::string> seen;
    drag->setOnKeyDecrement([&](Dictionary body) { seen.push_back("dec " + foundation::toJson(body)); });

    // Without keyboard adjustment the click does not make the handle first responder.
    click(*drag, {5, 5});
    EXPECT_NE(window->firstResponder(), drag);
    drag->setKeyboardAdjustable(true);
    click(*drag, {5, 5});
    ASSERT_EQ(window->firstResponder(), drag);

    // Left with Shift and Command still sends one decrement with an empty body. Right is swallowed
    // even with no callback, and Up is not handled, so it reaches the parent.
    key(appkit::kKeyCodeLeftArrow, {}, appkit::kShiftKeyMask | appkit::kCommandKeyMask);
    key(appkit::kKeyCodeRightArrow);  // no increment callback: swallowed all the same
    key(appkit::kKeyCodeUpArrow);
    EXPECT_EQ(seen, (std::vector<std::string>{"dec {}"}));
    EXPECT_EQ(parent->codes, (std::vector<int>{appkit::kKeyCodeUpArrow}));

    drag->setKeyboardAdjustable(false);
    // Once adjustment is off the handle no longer takes Left, which passes on to the parent.
    key(appkit::kKeyCodeLeftArrow);
    EXPECT_EQ(parent->codes, (std::vector<int>{appkit::kKeyCodeUpArrow, appkit::kKeyCodeLeftArrow}));
}

TEST_F(DragViewTest, CursorFollowsKeyboardAdjustmentAtOnce) {
    mountDrag({});
    // acceptsFirstResponder and the cursor follow keyboardAdjustable whatever dragEnabled is:
    // resizeLeftRight with it and arrow without it.
    EXPECT_EQ(inspect(tag), R"({"dragEnabled":true,"keyboardAdjustable":false,"acceptsFirstResponder":false,"cursor":"arrow"})");
    update(tag, {{"keyboardAdjustable", true}, {"dragEnabled", false}});
    EXPECT_EQ(inspect(tag),
              R"({"dragEnabled":false,"keyboardAdjustable":true,"acceptsFirstResponder":true,"cursor":"resizeLeftRight"})");
    update(tag, {{"keyboardAdjustable", Value()}});
    EXPECT_EQ(inspect(tag), R"({"dragEnabled":false,"keyboardAdjustable":false,"acceptsFirstResponder":false,"cursor":"arrow"})");
}

}  // namespace
}  // namespace vlm::testing
