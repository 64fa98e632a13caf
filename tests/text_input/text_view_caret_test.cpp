// The insertion point blinks on a timer while its view is first responder in the key window
// and the person works, rests steadily after a pause and in pictures, and never wakes an
// idle host.
#include <gtest/gtest.h>

#include <thread>

#include "platform/appkit/text_view.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/clock.h"
#include "support/host_fixture.h"

using namespace vlm;

namespace {

// Fixes the platform clock at 1000 seconds, then makes the text view first responder of a key
// window, the state in which blinking starts.
class TextViewCaretTest : public vlm::testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The pause before the caret rests is measured on this fixed clock, so the test advances
        // it by hand.
        foundation::Clock::setFixedTimeForTesting(1000.0);
        window = appkit::Window::create(foundation::makeRect(0, 0, 300, 200), appkit::kWindowStyleTitled);
        textView = appkit::TextView::create(foundation::makeRect(0, 0, 300, 200));
        window->setContentView(textView);
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(textView);
    }
    // Runs the main queue and its timers for a while.
    void runFor(std::chrono::milliseconds time) {
        auto until = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < until) {
            dispatch::MainQueue::shared().runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<appkit::TextView> textView;
};

TEST_F(TextViewCaretTest, BlinksWhileThePersonWorksAndRestsSteadilyAfterAPause) {
    EXPECT_TRUE(textView->isCaretBlinking()) << "from the moment it takes the keyboard";
    appkit::user_input::typeText(*window, u"a");
    EXPECT_TRUE(textView->isCaretShown());
    // One interval plus a 150 ms margin lets the timer fire once and hide the caret.
    runFor(appkit::TextView::kCaretBlinkInterval + std::chrono::milliseconds(150));
    EXPECT_FALSE(textView->isCaretShown()) << "off after one interval";
    appkit::user_input::typeText(*window, u"b");
    EXPECT_TRUE(textView->isCaretShown()) << "input shows it at once";

    // Long enough without input on the platform clock: shown, and no timer left to wake anyone.
    foundation::Clock::setFixedTimeForTesting(1000.0 + 11);
    // The clock now stands 11 seconds after the last input at 1000, so the next timer run finds a
    // pause, shows the caret and stops blinking.
    runFor(appkit::TextView::kCaretBlinkInterval + std::chrono::milliseconds(150));
    EXPECT_TRUE(textView->isCaretShown());
    EXPECT_FALSE(textView->isCaretBlinking());
    appkit::user_input::pressKey(*window, appkit::kKeyCodeLeftArrow, u"");
    EXPECT_TRUE(textView->isCaretBlinking()) << "a key starts it again";
}

TEST_F(TextViewCaretTest, OnlyTheKeyWindowsFirstResponderBlinksAndPicturesShowItSteadily) {
    auto other = appkit::Window::create(foundation::makeRect(400, 0, 100, 100), appkit::kWindowStyleTitled);
    other->makeKeyAndOrderFront();
    // With another window key, the caret stays shown without blinking.
    EXPECT_FALSE(textView->isCaretBlinking());
    EXPECT_TRUE(textView->isCaretShown());
    window->makeKeyWindow();
    EXPECT_TRUE(textView->isCaretBlinking());
    textView->setString(u"abc");
    textView->setSelectedRange({0, 2});
    // Shift-Right grows the selection {0, 2} to {0, 3}; a non-empty selection stops blinking.
    appkit::user_input::pressKey(*window, appkit::kKeyCodeRightArrow, u"", appkit::kShiftKeyMask);
    EXPECT_FALSE(textView->isCaretBlinking()) << "a selection has no caret to blink";
    // Plain Right collapses the selection to a caret at 3, and blinking resumes.
    appkit::user_input::pressKey(*window, appkit::kKeyCodeRightArrow, u"");
    EXPECT_TRUE(textView->isCaretBlinking());

    // showCaretSteadily is static and returns whether anything had to be repainted; it stops
    // blinking even when it returns false.
    EXPECT_FALSE(appkit::TextView::showCaretSteadily()) << "shown already: nothing to repaint";
    EXPECT_FALSE(textView->isCaretBlinking());
    appkit::user_input::typeText(*window, u"x");
    runFor(appkit::TextView::kCaretBlinkInterval + std::chrono::milliseconds(150));
    ASSERT_FALSE(textView->isCaretShown());
    // Here the caret was hidden by the timer, so showing it steadily repaints and returns true.
    EXPECT_TRUE(appkit::TextView::showCaretSteadily());
    EXPECT_TRUE(textView->isCaretShown());
    EXPECT_FALSE(textView->isCaretBlinking());
    other->close();
}

}  // namespace
