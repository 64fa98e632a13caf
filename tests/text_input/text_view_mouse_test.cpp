// The pointer in a text view as on a desktop: a click places the caret, a second selects a
// word, a third the paragraph, Shift extends; a drag extends by what its press selected and
// scrolls on a timer past the visible part; the pointer is an I-beam over the text.
#include <gtest/gtest.h>

#include <thread>

#include "platform/appkit/application.h"
#include "platform/appkit/text_view.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/foundation/text_encoding.h"
#include "support/host_fixture.h"
#include "text_input/text_input_fixture.h"

using namespace vlm;
using appkit::TextRange;
using appkit::TextView;

namespace {

// The first paragraph with its break is 23 units long and the whole text 44, which is where the
// paragraph ranges {0, 23} and {0, 44} in the cases come from.
const std::u16string kText = u"Hello, wonderful world\nsecond paragraph here";

// A press, drags and a release: each with its click count and modifiers.
struct Gesture {
    // Every event of the gesture carries this count, so a lone gesture with count 2 already acts
    // as a double-click, as several cases rely on.
    int clickCount = 1;
    std::uint32_t modifiers = 0;
    std::u16string_view at;           // the press lands in the middle of the first occurrence
    std::u16string_view dragTo = {};  // drags end there, if given
};

class TextViewMouseTest : public vlm::testing::HostFixture {
protected:
    // The text view is not made first responder here, so the cases' check that it is first
    // responder rests on the clicks.
    void SetUp() override {
        HostFixture::SetUp();
        window = appkit::Window::create(foundation::makeRect(0, 0, 400, 200), appkit::kWindowStyleTitled);
        textView = TextView::create(foundation::makeRect(0, 0, 380, 200));
        // pointOf adds this inset of 8 to both coordinates, so changing it means changing pointOf
        // too.
        textView->setTextContainerInset({8, 8});
        auto content = std::make_shared<appkit::View>();
        window->setContentView(content);
        content->addSubview(textView);
        window->makeKeyAndOrderFront();
        textView->setString(kText);
    }
    // The middle of the first occurrence of `part`, in the view (the padding of 5 included).
    appkit::Point pointOf(std::u16string_view part) {
        auto font = appkit::Font::systemFontOfSize(13);
        std::size_t at = kText.find(part);
        // Searches back from the occurrence for a break; npos means the part lies in the first
        // paragraph.
        std::size_t lineStart = kText.rfind(u'\n', at);
        lineStart = lineStart == std::u16string::npos ? 0 : lineStart + 1;
        int line = lineStart == 0 ? 0 : 1;
        double x = 8 + 5 + font->widthOfString(std::u16string_view(kText).substr(lineStart, at - lineStart)) +
                   font->widthOfString(part) / 2;
        // y is the middle of that line, below the top inset.
        return {x, 8 + (line + 0.5) * font->lineHeight()};
    }
    // Converts the view point to window coordinates and sends the event through the shared
    // application, as real input would be.
    void send(appkit::EventType type, appkit::Point p, const Gesture& g) {
        appkit::Event e;
        e.type = type;
        e.locationInWindow = appkit::user_input::windowPointForViewPoint(*textView, p);
        e.window = window;
        e.clickCount = g.clickCount;
        e.modifierFlags = g.modifiers;
        appkit::Application::shared().sendEvent(e);
    }
    // Press at the start point, one drag event at dragTo if given, and the release at the drag end
    // or else back at the press point.
    void perform(const Gesture& g) {
        appkit::Point from = pointOf(g.at);
        appkit::Point to = g.dragTo.empty() ? from : pointOf(g.dragTo);
        send(appkit::EventType::LeftMouseDown, from, g);
        if (!g.dragTo.empty()) send(appkit::EventType::LeftMouseDragged, to, g);
        send(appkit::EventType::LeftMouseUp, to, g);
    }
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<TextView> textView;
};

TEST_F(TextViewMouseTest, ClicksSelectByTheirCountAndDragsExtendByIt) {
    struct Case {
        const char* name;
        std::vector<Gesture> gestures;
        TextRange selected;
    };
    const auto shift = appkit::kShiftKeyMask;
    // Traced: "o," starts at 4, so its middle is offset 5, the end of "Hello", giving {0, 5}. A
    // click in "ld" puts the caret at 21 and a Shift+click in "lo" at 4, so the fixed end 21 and
    // the new one give {4, 17}. A double-click in "wonder" selects 7..16, and dragging into
    // "second" (23..29) extends to that word's end, giving {7, 22}.
    const Case cases[] = {
        {"a click places the caret", {{1, 0, u"wo"}}, {8, 0}},
        {"a double-click selects the word", {{1, 0, u"wonder"}, {2, 0, u"wonder"}}, {7, 9}},
        {"a double-click on a word's last letter selects that word", {{2, 0, u"o,"}}, {0, 5}},
        {"a double-click between words selects what lies between", {{2, 0, u", "}}, {6, 1}},
        {"a triple-click selects the paragraph with its break", {{3, 0, u"wonder"}}, {0, 23}},
        {"Shift+click extends the selection", {{1, 0, u"wo"}, {1, shift, u"ld"}}, {8, 13}},
        {"Shift+click extends back from the selection's fixed end", {{1, 0, u"ld"}, {1, shift, u"lo"}}, {4, 17}},
        {"a drag selects between its ends", {{1, 0, u"wo", u"ld"}}, {8, 13}},
        {"a drag from a double-click extends by words", {{2, 0, u"wonder", u"eco"}}, {7, 22}},
        {"a drag from a double-click extends by words backwards too", {{2, 0, u"world", u"ell"}}, {0, 22}},
        {"a drag from a triple-click extends by paragraphs", {{3, 0, u"wonder", u"here"}}, {0, 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection is reset per case, but nothing here resets the first responder, so after
        // the first case the check below also holds from earlier clicks.
        textView->setSelectedRange({0, 0});
        for (const Gesture& g : c.gestures) perform(g);
        EXPECT_EQ(textView->selectedRange(), c.selected);
        EXPECT_EQ(window->firstResponder(), textView);
    }
}

// The point (100, 100) lies inside the 380-by-200 view. The cursor follows the flags: a view that
// is not selectable shows the arrow, and making it editable brings the I-beam back.
TEST_F(TextViewMouseTest, ThePointerIsAnIBeamOverSelectableText) {
    auto over = [&] {
        return window->cursorAtPoint(appkit::user_input::windowPointForViewPoint(*textView, {100, 100}));
    };
    EXPECT_EQ(over(), appkit::Cursor::IBeam);
    textView->setSelectable(false);
    EXPECT_EQ(over(), appkit::Cursor::Arrow);
    textView->setEditable(true);
    EXPECT_EQ(over(), appkit::Cursor::IBeam);
}

class TextInputAutoscrollTest : public vlm::testing::TextInputFixture {
protected:
    void drag(appkit::EventType type, appkit::View& view, appkit::Point p) {
        appkit::Event e;
        e.type = type;
        e.locationInWindow = appkit::user_input::windowPointForViewPoint(view, p);
        e.window = window;
        appkit::Application::shared().sendEvent(e);
    }
    // Runs the main queue (and its timers) for a while.
    void runFor(std::chrono::milliseconds time) {
        auto until = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < until) {
            dispatch::MainQueue::shared().runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(TextInputAutoscrollTest, ADragPastTheBottomScrollsOnATimerUntilThePointerComesBack) {
    std::u16string text;
    // Each line "line x\n" is 7 units, and 60 of them are far taller than the 100-point box, so
    // there is room to scroll.
    for (int i = 0; i < 60; ++i) text += u"line " + std::u16string(1, u'a' + i % 26) + u"\n";
    std::int64_t tag = mount({{"initialText", foundation::utf16ToUtf8(text)}}, 300, 100);
    settle();
    auto& box = editor(tag);
    auto textView = box.textView();
    auto scrollY = [&] { return inspect(tag)["scrollOffsetY"].asNumber(); };
    textView->setSelectedRange({0, 0});
    textView->scrollRangeToVisible({0, 0});
    ASSERT_EQ(scrollY(), 0);

    drag(appkit::EventType::LeftMouseDown, box, {20, 20});
    drag(appkit::EventType::LeftMouseDragged, box, {20, 130});  // 30 below the box
    double afterMove = scrollY();
    // The move itself scrolls by the 30 points the pointer lies below the box.
    EXPECT_EQ(afterMove, 30);
    runFor(std::chrono::milliseconds(300));
    double held = scrollY();
    EXPECT_GT(held, afterMove + 60) << "the timer went on scrolling while the pointer stayed";
    std::size_t selectedEnd = textView->selectedRange().location + textView->selectedRange().length;
    // The selection must reach past the text brought into view: 7 units per line times the line
    // count the formula gives. With held at 100, 200 / 15.2 truncates to 13, so the end must
    // exceed 91.
    EXPECT_GT(selectedEnd, 7u * static_cast<std::size_t>((100 + held) / 15.2));

    drag(appkit::EventType::LeftMouseDragged, box, {20, 50});  // back inside
    runFor(std::chrono::milliseconds(200));
    // Back inside, the timer stops and the offset stays where it was.
    EXPECT_EQ(scrollY(), held);
    drag(appkit::EventType::LeftMouseDragged, box, {20, 130});
    drag(appkit::EventType::LeftMouseUp, box, {20, 130});
    // Read after the release, because the drag to 130 just before it may itself scroll.
    double released = scrollY();
    runFor(std::chrono::milliseconds(200));
    EXPECT_EQ(scrollY(), released) << "the release stops it";
}

}  // namespace
