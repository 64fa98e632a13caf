/*
 * End-to-end tests that start a host process, mount "VLMMacTextView" text inputs through its
 * request channel and drive them with simulated clicks, keys, typing, pastes and script commands.
 * Each test reads the view's state with view() and checks the view events it emits
 * ("macContentSizeChange", "change", "submit") for content, count and order. The
 * anonymous-namespace helpers wrap the request shapes, and eventsOf brackets one action between a
 * mark and a settle so a test sees only what that action caused for one tag. Each test builds its
 * own Host, and most end by asserting that the host exits with status 0.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "e2e_support.h"

using namespace vlm::e2e;

namespace {

// Owns one host process started with no arguments and cleanEnvironment(); the constructor blocks
// until the host prints "ready", so no request is sent before the host can answer.
struct Host {
    HostProcess process{{}, cleanEnvironment()};
    Host() { process.waitFor("ready"); }
};

using Names = std::vector<std::string>;

// Collects the view events for one tag caused by act alone: the mark taken before act bounds the
// start, and settle runs before reading so events produced after act returns are included. An
// empty result means the action produced nothing for that view.
template <typename F>
std::vector<ViewEvent> eventsOf(HostProcess& host, std::int64_t tag, F&& act) {
    std::size_t from = mark(host);
    act();
    settle(host);
    return viewEventsSince(host, from, tag);
}

// Mounts a text input 200 × 60 at the left edge and answers its tag with the height of its
// first report.
std::int64_t mountInput(HostProcess& host, Dictionary props, double& firstHeight, double y = 10) {
    std::size_t from = mark(host);
    // The y parameter lets a test place a second input below the first (200 instead of 10) so
    // clicks aimed at one do not land on the other.
    auto tag = mount(host, "VLMMacTextView", props, frame(10, y, 200, 60));
    settle(host);
    auto events = viewEventsSince(host, from, tag);
    // A box that emitted nothing while mounting yields 0 here rather than reading a missing event.
    firstHeight = events.empty() ? 0 : num(events[0].body["height"]);
    return tag;
}

// Expected body of both "change" and "submit" events: a dictionary holding only the text.
Value textBody(const std::string& text) { return Dictionary{{"text", text}}; }

void key(HostProcess& host, const char* name, Array modifiers = {}) {
    // ok is also used elsewhere for its returned data, so the request result passes through it.
    ok(host.request("ui.key", {{"key", name}, {"modifiers", modifiers}}));
}

void type(HostProcess& host, const std::string& text) { ok(host.request("ui.type", {{"text", text}})); }

void setText(HostProcess& host, std::int64_t tag, Array args) {
    // The args array is passed through untouched, which lets tests send no argument, a number or
    // null to the command.
    ok(host.request("js.command", {{"tag", tag}, {"name", "setText"}, {"args", args}}));
}

std::string shownText(HostProcess& host, std::int64_t tag) { return view(host, tag)["text"].asString(); }

// A size report of exactly that text length, width 0.
void expectSizeReport(const ViewEvent& e, std::int64_t textLength) {
    // Width is always 0 in these reports, and textLength is compared as a Value, so its type must
    // match an integer too.
    EXPECT_EQ(e.name, "macContentSizeChange");
    EXPECT_EQ(num(e.body["width"]), 0.0);
    EXPECT_EQ(e.body["textLength"], Value(textLength));
}

}  // namespace

TEST(TextInputE2E, AFreshBoxReportsItsHeightOnceItHasAUsableWidth) {
    Host h;
    auto& host = h.process;
    std::size_t from = mark(host);
    // Mounted directly rather than through mountInput so the full list of first events can be
    // checked, not only the first height.
    auto tag = mount(host, "VLMMacTextView", {}, frame(10, 10, 200, 60));
    settle(host);
    auto first = viewEventsSince(host, from, tag);
    // Exactly one report on mount; a second pass would show up as an extra entry.
    ASSERT_EQ(names(first), Names{"macContentSizeChange"});
    expectSizeReport(first[0], 0);
    double oneLine = num(first[0].body["height"]);
    EXPECT_GT(oneLine, 17.0);  // more than the empty inset

    Value v = view(host, tag);
    EXPECT_EQ(v["type"], Value("VLMMacTextView"));
    EXPECT_EQ(v["text"], Value(""));
    EXPECT_EQ(v["placeholder"], Value(""));
    EXPECT_EQ(v["placeholderVisible"], Value(false));
    EXPECT_EQ(v["editable"], Value(true));
    EXPECT_EQ(num(v["fontSize"]), 13.0);
    EXPECT_EQ(v["hasVerticalScroller"], Value(false));
    EXPECT_EQ(num(v["clipSize"]["width"]), 200.0);
    EXPECT_EQ(num(v["clipSize"]["height"]), 60.0);
    EXPECT_EQ(num(v["textViewFrame"]["width"]), 200.0);
    EXPECT_GE(num(v["textViewFrame"]["height"]), 60.0);  // filling the box, so any click lands in it
    EXPECT_EQ(v["textViewFirstResponder"], Value(false));

    // An initial text of one letter measures as one line.
    double withLetter = 0;
    // Placed at y 200 so it does not overlap the first box; equal heights below show one letter
    // takes no more room than an empty line.
    auto letter = mountInput(host, {{"initialText", "a"}}, withLetter, 200);
    EXPECT_EQ(shownText(host, letter), "a");
    EXPECT_EQ(withLetter, oneLine);

    // A clip width of 1 postpones measuring until a layout gives a usable width.
    from = mark(host);
    // A 1-point wide frame: the box must stay silent until a usable width arrives.
    auto narrow = mount(host, "VLMMacTextView", {{"initialText", "abc"}}, frame(10, 300, 1, 60));
    settle(host);
    EXPECT_TRUE(viewEventsSince(host, from, narrow).empty());
    auto widened = eventsOf(host, narrow, [&] {
        // The relayout to 200 wide is what triggers the single report, carrying the initial text's
        // length of 3.
        ok(host.request("js.layout", {{"tag", narrow}, {"frame", frame(10, 300, 200, 60)}}));
    });
    ASSERT_EQ(names(widened), Names{"macContentSizeChange"});
    expectSizeReport(widened[0], 3);
    EXPECT_EQ(num(widened[0].body["height"]), oneLine);

    // A box narrower than its insets measures without re-measuring for ever.
    auto sliver = mount(host, "VLMMacTextView", {{"initialText", "abc"}}, frame(300, 10, 10, 60));
    // A settle request with an explicit 3000 ms bound, checked by ok, so a box that keeps
    // measuring shows as a failed request instead of a hang.
    ok(host.request("settle", {{"timeoutMs", 3000}}));
    EXPECT_EQ(shownText(host, sliver), "abc");

    // An update that changes nothing reports nothing; a new font size alone runs no pass, and
    // the next edit measures with it.
    EXPECT_TRUE(eventsOf(host, tag, [&] { update(host, tag, {}); }).empty());
    // The font size change takes effect in the view state at once but emits nothing until text is
    // edited.
    EXPECT_TRUE(eventsOf(host, tag, [&] { update(host, tag, {{"fontSize", 26}}); }).empty());
    EXPECT_EQ(num(view(host, tag)["fontSize"]), 26.0);
    // Clicking focuses the box so typing reaches it; the edit then reports a height measured at
    // size 26.
    auto bigger = eventsOf(host, tag, [&] {
        ok(host.request("ui.click", {{"tag", tag}}));
        type(host, "b");
    });
    ASSERT_EQ(names(bigger), (Names{"macContentSizeChange", "change"}));
    // With the font doubled from 13 to 26, one line must grow by well over 5 points.
    EXPECT_GT(num(bigger[0].body["height"]), oneLine + 5);
    // A size that is not positive gives the default.
    update(host, tag, {{"fontSize", -4}});
    EXPECT_EQ(num(view(host, tag)["fontSize"]), 13.0);
    // A zero exit status shows the host shut down without error after all of the above.
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(TextInputE2E, TypingReportsEveryEditAndTogglesThePlaceholder) {
    Host h;
    auto& host = h.process;
    double oneLine = 0;
    // Mounted with a placeholder and no text, so the placeholder starts visible.
    auto tag = mountInput(host, {{"placeholder", "Message"}}, oneLine);
    Value v = view(host, tag);
    EXPECT_EQ(v["placeholder"], Value("Message"));
    EXPECT_EQ(v["placeholderVisible"], Value(true));

    // A click on the placeholder reaches the text view under it.
    ok(host.request("ui.click", {{"tag", tag}, {"x", 14}, {"y", 14}}));
    EXPECT_EQ(view(host, tag)["textViewFirstResponder"], Value(true));

    // One change per typed character, each carrying the whole text so far: "h", then "hi".
    auto typed = eventsOf(host, tag, [&] { type(host, "hi"); });
    // Staying on one line means the height is unchanged, so no size report precedes either change.
    ASSERT_EQ(names(typed), (Names{"change", "change"}));  // same line: no size report
    EXPECT_EQ(typed[0].body, textBody("h"));
    EXPECT_EQ(typed[1].body, textBody("hi"));
    EXPECT_EQ(view(host, tag)["placeholderVisible"], Value(false));

    auto deleted = eventsOf(host, tag, [&] {
        // Two backspaces empty the text again, and an empty text brings the placeholder back.
        key(host, "Backspace");
        key(host, "Backspace");
    });
    ASSERT_EQ(names(deleted), (Names{"change", "change"}));
    EXPECT_EQ(deleted[1].body, textBody(""));
    EXPECT_EQ(view(host, tag)["placeholderVisible"], Value(true));

    // An empty placeholder is not shown even over empty text; setting a new one shows it again.
    update(host, tag, {{"placeholder", ""}});
    EXPECT_EQ(view(host, tag)["placeholderVisible"], Value(false));
    update(host, tag, {{"placeholder", "Again"}});
    EXPECT_EQ(view(host, tag)["placeholderVisible"], Value(true));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(TextInputE2E, ReturnAndOptionReturnSubmitShiftReturnBreaksTheLine) {
    Host h;
    auto& host = h.process;
    double oneLine = 0;
    auto tag = mountInput(host, {}, oneLine);
    // Focus and type a starting text, then settle so these edits' events fall before the per-press
    // marks.
    ok(host.request("ui.click", {{"tag", tag}}));
    type(host, "hello");
    settle(host);

    // name is only the trace label; modifiers go with the Return key, expected lists event names
    // in order and textAfter is the text once the press settles.
    struct Press {
        const char* name;
        Array modifiers;
        Names expected;
        const char* textAfter;
    };
    const Press presses[] = {
        {"Return", {}, {"submit"}, "hello"},
        {"Option-Return", {"option"}, {"submit"}, "hello"},
        {"Shift-Return", {"shift"}, {"macContentSizeChange", "change"}, "hello\n"},
        {"Shift-Option-Return", {"shift", "option"}, {"macContentSizeChange", "change"}, "hello\n\n"},
        {"Return after line breaks", {}, {"submit"}, "hello\n\n"},
    };
    // Each line break must push the height above the previous break's, starting from the one-line
    // height.
    double lastHeight = oneLine;
    for (const auto& p : presses) {
        SCOPED_TRACE(p.name);
        auto events = eventsOf(host, tag, [&] { key(host, "Return", p.modifiers); });
        ASSERT_EQ(names(events), p.expected);
        EXPECT_EQ(shownText(host, tag), p.textAfter);
        // A submit leaves the text unchanged and carries it in its body, even after line breaks
        // were added.
        if (p.expected[0] == "submit") {
            EXPECT_EQ(events[0].body, textBody(p.textAfter));
        } else {
            // The height moves first, then the text is told.
            expectSizeReport(events[0], static_cast<std::int64_t>(std::string(p.textAfter).size()));
            double height = num(events[0].body["height"]);
            EXPECT_GT(height, lastHeight);
            lastHeight = height;
            EXPECT_EQ(events[1].body, textBody(p.textAfter));
        }
    }
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(TextInputE2E, EveryHeightReportComesBeforeTheChangeOfTheSameEdit) {
    Host h;
    auto& host = h.process;
    double oneLine = 0;
    auto tag = mountInput(host, {}, oneLine);
    ok(host.request("ui.click", {{"tag", tag}}));

    // A character outside the Basic Multilingual Plane counts two.
    auto emoji = eventsOf(host, tag, [&] { type(host, "\xF0\x9F\x98\x80"); });
    ASSERT_EQ(names(emoji), Names{"change"});
    EXPECT_EQ(emoji[0].body, textBody("\xF0\x9F\x98\x80"));
    auto broken = eventsOf(host, tag, [&] { key(host, "Return", {"shift"}); });
    ASSERT_EQ(names(broken), (Names{"macContentSizeChange", "change"}));
    // textLength counts the emoji as 2 units plus the newline as 1, giving 3.
    expectSizeReport(broken[0], 3);

    // Words typed until they wrap: each wrap is reported before the change that caused it.
    auto wrapped = eventsOf(host, tag, [&] { type(host, "lorem ipsum dolor sit amet consectetur adipiscing elit sed do"); });
    // Every size report must be immediately followed by the change of the same edit.
    int reports = 0;
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        if (wrapped[i].name != "macContentSizeChange") continue;
        ++reports;
        ASSERT_LT(i + 1, wrapped.size());
        EXPECT_EQ(wrapped[i + 1].name, "change");
        // All other characters are ASCII, so units equal bytes minus the emoji's surplus 2; e.g.
        // emoji, newline and "lorem" are 10 bytes and 8 units.
        auto length = static_cast<std::int64_t>(wrapped[i + 1].body["text"].asString().size()) - 2;  // the emoji: 4 bytes, 2 units
        EXPECT_EQ(wrapped[i].body["textLength"], Value(length));
    }
    // The typed words are long enough to wrap at least once in a 200-wide box.
    EXPECT_GE(reports, 1);
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(TextInputE2E, PastesBelowAndAtTheLargeInsertionSizeMeasureAlike) {
    Host h;
    auto& host = h.process;
    std::vector<double> heights;
    // Each length gets a fresh box at the same frame, with the same one-edit expectations.
    for (int length : {31, 32}) {
        SCOPED_TRACE(length);
        double oneLine = 0;
        auto tag = mountInput(host, {}, oneLine);
        ok(host.request("ui.click", {{"tag", tag}}));
        std::string text(static_cast<std::size_t>(length), 'x');
        // A paste inserts the whole string as one edit, so exactly one report and one change are
        // expected.
        auto pasted = eventsOf(host, tag, [&] { ok(host.request("ui.paste", {{"text", text}})); });
        // One edit, one report: the re-measure queued for a long insertion agrees with the first.
        ASSERT_EQ(names(pasted), (Names{"macContentSizeChange", "change"}));
        expectSizeReport(pasted[0], length);
        EXPECT_EQ(pasted[1].body, textBody(text));
        heights.push_back(num(pasted[0].body["height"]));
        EXPECT_GT(heights.back(), oneLine);
        EXPECT_EQ(view(host, tag)["text"], Value(text));
        // Both iterations mount at the same frame, so the box is unmounted before the next one
        // takes that spot.
        ok(host.request("js.unmount", {{"tag", tag}}));
    }
    // Both pastes wrap alike, so their reported heights must match exactly.
    EXPECT_EQ(heights[0], heights[1]);
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(TextInputE2E, TheScrollerShowsOnlyPastTheLimitOfAnAutoGrowingBox) {
    struct Case {
        const char* name;
        bool autoGrow;
        double maxHeight;
        bool scroller;
    };
    // Each case runs in its own host so the scroller state of one cannot leak into the next.
    for (const auto& c : {Case{"auto-grow with a limit", true, 40, true}, Case{"no auto-grow", false, 40, false},
                          Case{"auto-grow without a limit", true, 0, false}}) {
        SCOPED_TRACE(c.name);
        Host h;
        auto& host = h.process;
        double oneLine = 0;
        auto tag = mountInput(host, {{"autoGrow", c.autoGrow}, {"maxHeight", c.maxHeight}}, oneLine);
        // One line must fit under the 40-point limit, otherwise the first line alone would already
        // show the scroller.
        ASSERT_LT(oneLine, 40.5);
        ok(host.request("ui.click", {{"tag", tag}}));
        // Two lines pass the limit of 40.
        auto second = eventsOf(host, tag, [&] { key(host, "Return", {"shift"}); });
        EXPECT_EQ(view(host, tag)["hasVerticalScroller"], Value(c.scroller));
        // The pass that switches the scroller reports nothing, and neither does its re-measure.
        EXPECT_EQ(names(second), c.scroller ? Names{"change"} : (Names{"macContentSizeChange", "change"}));
        auto third = eventsOf(host, tag, [&] { key(host, "Return", {"shift"}); });
        ASSERT_EQ(names(third), (Names{"macContentSizeChange", "change"}));
        // The third line reports again in every case, with two newlines as the text, and the
        // scroller state holds.
        expectSizeReport(third[0], 2);
        EXPECT_EQ(view(host, tag)["hasVerticalScroller"], Value(c.scroller));
        EXPECT_EQ(host.closeAndWait(), 0);
    }
}

TEST(TextInputE2E, SetTextInitialTextAndFocus) {
    Host h;
    auto& host = h.process;
    double oneLine = 0;
    auto tag = mountInput(host, {{"initialText", "a"}}, oneLine);
    // Before any user edit, a changed initialText replaces what is shown.
    update(host, tag, {{"initialText", "b"}});
    EXPECT_EQ(shownText(host, tag), "b");

    // Before the first edit "setText" holds only until the next property update.
    EXPECT_TRUE(eventsOf(host, tag, [&] { setText(host, tag, {"x"}); }).empty());
    EXPECT_EQ(shownText(host, tag), "x");
    update(host, tag, {{"placeholder", "p"}});
    EXPECT_EQ(shownText(host, tag), "b");

    // After it, the initial text no longer shows; "setText" still replaces the text, silently.
    ok(host.request("ui.click", {{"tag", tag}}));
    // The click's caret position is not fixed, so only the length (one typed character plus "b")
    // is checked, and the change body must match what is shown.
    auto typed = eventsOf(host, tag, [&] { type(host, "!"); });
    ASSERT_EQ(names(typed), Names{"change"});
    std::string afterEdit = shownText(host, tag);
    EXPECT_EQ(typed[0].body, textBody(afterEdit));
    EXPECT_EQ(afterEdit.size(), 2u);
    // After a user edit, initialText updates leave the text alone.
    update(host, tag, {{"initialText", "c"}});
    EXPECT_EQ(shownText(host, tag), afterEdit);

    struct Command {
        const char* name;
        Array args;
        const char* textAfter;
    };
    // Applied in order against the running text: ignored arguments leave the previous command's
    // text in place, and null clears it.
    const Command commands[] = {
        {"a text", {"set by script"}, "set by script"},
        {"no argument: ignored", {}, "set by script"},
        {"a number: ignored", {5}, "set by script"},
        {"null: the empty text", {nullptr}, ""},
        {"a second text", {"again"}, "again"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // "setText" never produces a change event.
        for (const auto& e : eventsOf(host, tag, [&] { setText(host, tag, c.args); })) EXPECT_NE(e.name, "change");
        EXPECT_EQ(shownText(host, tag), c.textAfter);
    }
    // An unknown command name is accepted by the channel but changes nothing.
    ok(host.request("js.command", {{"tag", tag}, {"name", "noSuchCommand"}, {"args", Array{}}}));
    EXPECT_EQ(shownText(host, tag), "again");

    // "focus" moves the first responder to the inner text view.
    double other = 0;
    // Mounting a second box does not take focus from the first, which still holds it from the
    // earlier click.
    auto second = mountInput(host, {}, other, 200);
    EXPECT_EQ(view(host, tag)["textViewFirstResponder"], Value(true));
    // The focus command moves first responder to the second box's inner text view and off the
    // first.
    ok(host.request("js.command", {{"tag", second}, {"name", "focus"}, {"args", Array{}}}));
    EXPECT_EQ(view(host, second)["textViewFirstResponder"], Value(true));
    EXPECT_EQ(view(host, tag)["textViewFirstResponder"], Value(false));
    // Typing now reaches the second box only, starting from its empty text.
    auto typedThere = eventsOf(host, second, [&] { type(host, "z"); });
    ASSERT_EQ(names(typedThere), Names{"change"});
    EXPECT_EQ(typedThere[0].body, textBody("z"));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(TextInputE2E, AnUnmountedBoxComesBackWithItsDefaults) {
    Host h;
    auto& host = h.process;
    double oneLine = 0;
    // Every property is set away from its default so the remount below can show each one reset.
    auto tag = mountInput(host,
                          {{"placeholder", "P"},
                           {"editable", false},
                           {"fontSize", 20},
                           {"testID", "composer"},
                           {"accessibilityLabel", "Message"}},
                          oneLine);
    Value v = view(host, tag);
    EXPECT_EQ(v["placeholder"], Value("P"));
    EXPECT_EQ(v["editable"], Value(false));
    EXPECT_EQ(num(v["fontSize"]), 20.0);
    EXPECT_EQ(v["inputIdentifier"], Value("composer"));
    EXPECT_EQ(v["inputLabel"], Value("Message"));

    // A read-only box takes no typing.
    ok(host.request("ui.click", {{"tag", tag}}));
    // With editable false, typing after a click emits nothing.
    EXPECT_TRUE(eventsOf(host, tag, [&] { type(host, "no"); }).empty());
    update(host, tag, {{"editable", true}});
    ok(host.request("ui.click", {{"tag", tag}}));
    type(host, "typed");
    settle(host);
    EXPECT_EQ(shownText(host, tag), "typed");

    ok(host.request("js.unmount", {{"tag", tag}}));
    // After unmount both a view read and a second unmount of the same tag answer "not_found".
    EXPECT_EQ(errorCode(host.request("ui.view", {{"tag", tag}})), "not_found");
    EXPECT_EQ(errorCode(host.request("js.unmount", {{"tag", tag}})), "not_found");

    std::size_t from = mark(host);
    // A new mount with no properties must show every default despite the previous box's settings.
    auto again = mount(host, "VLMMacTextView", {}, frame(10, 10, 200, 60));
    settle(host);
    // Whatever it measured while being reset, the recycled box never reports programmatic text.
    for (const auto& e : viewEventsSince(host, from, again)) EXPECT_NE(e.name, "change");
    v = view(host, again);
    EXPECT_EQ(v["text"], Value(""));
    EXPECT_EQ(v["placeholder"], Value(""));
    EXPECT_EQ(v["placeholderVisible"], Value(false));
    EXPECT_EQ(v["editable"], Value(true));
    EXPECT_EQ(num(v["fontSize"]), 13.0);
    EXPECT_EQ(v["hasVerticalScroller"], Value(false));
    EXPECT_EQ(v["inputIdentifier"], Value(""));
    EXPECT_EQ(v["inputLabel"], Value(""));

    // The user-edit mark is gone too: the initial text shows again.
    ok(host.request("ui.click", {{"tag", again}}));
    type(host, "x");
    ok(host.request("js.unmount", {{"tag", again}}));
    double ignored = 0;
    // The initial text showing again proves the user-edit mark did not survive the unmount.
    auto third = mountInput(host, {{"initialText", "z"}}, ignored);
    EXPECT_EQ(shownText(host, third), "z");
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(TextInputE2E, AutoGrowSwitchedOffOrRecycledTakesTheScrollerAway) {
    struct Case {
        const char* name;
        bool recycle;  // else auto-grow is switched off in place
    };
    for (const auto& c : {Case{"auto-grow switched off", false}, Case{"the box recycled", true}}) {
        SCOPED_TRACE(c.name);
        Host h;
        auto& host = h.process;
        double ignored = 0;
        // One line is taller than the limit: the scroller shows.
        auto tag = mountInput(host, {{"autoGrow", true}, {"maxHeight", 20}}, ignored);
        ok(host.request("ui.click", {{"tag", tag}}));
        type(host, "typed");
        settle(host);
        ASSERT_EQ(view(host, tag)["hasVerticalScroller"], Value(true));
        // Either remount with default properties or keep the box and switch auto-grow off.
        if (c.recycle) {
            ok(host.request("js.unmount", {{"tag", tag}}));
            tag = mountInput(host, {}, ignored);
        } else {
            update(host, tag, {{"autoGrow", false}});
            settle(host);
        }
        Value v = view(host, tag);
        EXPECT_EQ(v["hasVerticalScroller"], Value(false));
        // Without the scroller the clip takes the full 200 width of the frame again.
        EXPECT_EQ(num(v["clipSize"]["width"]), 200.0);
        EXPECT_EQ(host.closeAndWait(), 0);
    }
}

TEST(TextInputE2E, AnUnmountedBoxSendsNoMoreEvents) {
    Host h;
    auto& host = h.process;
    double ignored = 0;
    auto tag = mountInput(host, {}, ignored);
    ok(host.request("ui.click", {{"tag", tag}}));
    type(host, "typed");
    settle(host);
    // Mark after the typing settles, so only what follows the unmount is checked.
    std::size_t from = mark(host);
    ok(host.request("js.unmount", {{"tag", tag}}));
    settle(host);
    // Nothing may arrive for the tag after unmount, including late size reports from the earlier
    // typing.
    EXPECT_EQ(names(viewEventsSince(host, from, tag)), Names{});
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(TextInputE2E, PropertiesKeepConvertOrFallBackToTheirDefaults) {
    Host h;
    auto& host = h.process;
    double ignored = 0;
    auto tag = mountInput(host, {{"placeholder", "P"}, {"editable", false}, {"fontSize", 20}}, ignored);
    struct Step {
        const char* name;
        Dictionary props;
        const char* placeholder;
        bool editable;
        double fontSize;
    };
    // Steps run against the same box in order, so each expects the state left by the one before;
    // e.g. the last step keeps the "" placeholder from step four because it does not set one.
    const Step steps[] = {
        {"absent keeps the previous values", {}, "P", false, 20},
        {"null gives the default", {{"fontSize", nullptr}}, "P", false, 13},
        {"a new value", {{"fontSize", 16}, {"editable", true}}, "P", true, 16},
        {"unconvertible values give the defaults",
         {{"placeholder", 5}, {"editable", "x"}, {"fontSize", "big"}}, "", true, 13},
        {"zero size gives 13", {{"fontSize", 0}, {"editable", false}}, "", false, 13},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        update(host, tag, s.props);
        Value v = view(host, tag);
        EXPECT_EQ(v["placeholder"], Value(s.placeholder));
        EXPECT_EQ(v["editable"], Value(s.editable));
        EXPECT_EQ(num(v["fontSize"]), s.fontSize);
    }
    EXPECT_EQ(host.closeAndWait(), 0);
}

// A driver that sends keys faster than the host answers them gets every answer and every
// change event, in order, while the host reads only a bounded way ahead of its work.
TEST(TextInputE2E, AFloodOfPipelinedKeysLosesAndReordersNothing) {
    Host h;
    auto& host = h.process;
    // Each change body carries the whole text, so its length after n keys must be 20000 plus n.
    const std::string initial(20000, 'x');
    auto tag = mount(host, "VLMMacTextView", {{"initialText", initial}}, frame(10, 10, 300, 100));
    ok(host.request("js.command", {{"tag", tag}, {"name", "focus"}, {"args", Array{}}}));
    settle(host);
    std::size_t from = mark(host);

    constexpr int kKeys = 1500;
    // Answers are told apart by id: the scan below treats every id at or above this value as one
    // of the flooded keys.
    constexpr std::int64_t kFirstId = 5'000'000;
    std::atomic<bool> sent{false};
    // The sender writes raw request lines without waiting for answers, so many keys are in flight
    // at once.
    std::thread sender([&] {
        for (int i = 0; i < kKeys; ++i)
            host.sendLine(json(Dictionary{{"id", kFirstId + i}, {"op", "ui.key"}, {"key", i % 2 ? "b" : "a"}}));
        // Atomic because the sender thread writes it while the main thread polls it.
        sent = true;
    });
    while (!sent) settle(host);  // keeps reading the answers while the keys go out
    sender.join();
    settle(host);

    std::int64_t expectedId = kFirstId;
    std::size_t changes = 0;
    std::string lastText;
    const auto& received = host.received();
    // Scans every message received since the mark, answers and events mixed.
    for (std::size_t i = from; i < received.size(); ++i) {
        const Value& m = received[i];
        if (m["id"].isInt() && m["id"].asInt() >= kFirstId) {
            // Answers must come back with consecutive ids, which rules out both a lost and a
            // reordered key.
            ASSERT_EQ(m["id"].asInt(), expectedId++);
            ok(m);
        } else if (m["event"] == Value("js.viewEvent") && m["name"] == Value("change")) {
            ++changes;
            lastText = m["body"]["text"].asString();
            // Each change must add exactly one character, so no edit is merged or dropped.
            ASSERT_EQ(lastText.size(), initial.size() + changes);
        }
    }
    EXPECT_EQ(expectedId, kFirstId + kKeys);
    EXPECT_EQ(changes, static_cast<std::size_t>(kKeys));
    // Key i is "a" when i is even and "b" when odd, so the appended text begins "abab".
    EXPECT_EQ(lastText.substr(initial.size(), 4), "abab");
}

// The keys of a desktop text view through the channel's key names and modifiers.
TEST(TextInputE2E, KeysMoveSelectAndDeleteByLinesWordsAndPages) {
    struct Key {
        const char* name;
        Array modifiers = {};
    };
    struct Case {
        const char* name;
        std::string text;
        // Keys run after Ctrl-End, so each case starts with the caret at the end of its text.
        std::vector<Key> keys;  // from the end of the text
        std::int64_t location, length;
        // An empty textAfter stands for the case's own text left unchanged.
        std::string textAfter;  // empty: unchanged
    };
    const Array ctrl{"control"}, shift{"shift"}, ctrlShift{"control", "shift"};
    const std::string words = "Hello, wonderful world";
    const std::string lines = "one\ntwo\nthree\nfour\nfive\nsix";
    // Worked offsets for words: "Hello, " is 7 characters and "wonderful" ends at 16, so Ctrl-Left
    // from the end lands at 17 and Shift-Ctrl-Left selects the 5 of "world"; in lines the end is
    // 27 on "six", and three Ups keep column 3 through five (22) and four (17) to three (11).
    const Case cases[] = {
        {"Ctrl-Home, then Ctrl-Right twice", words, {{"Home", ctrl}, {"Right", ctrl}, {"Right", ctrl}}, 16, 0, ""},
        {"Ctrl-Left", words, {{"Left", ctrl}}, 17, 0, ""},
        {"Shift-Ctrl-Left", words, {{"Left", ctrlShift}}, 17, 5, ""},
        {"Ctrl-Backspace", words, {{"Backspace", ctrl}}, 17, 0, "Hello, wonderful "},
        {"Ctrl-Delete", words, {{"Home", ctrl}, {"Delete", ctrl}}, 0, 0, ", wonderful world"},
        {"Up keeps the column", lines, {{"Up"}, {"Up"}, {"Up"}}, 11, 0, ""},
        {"Home, End, Shift-Home", lines, {{"Up"}, {"Home"}, {"End"}, {"Home", shift}}, 19, 4, ""},
        {"PageUp by the visible height", lines, {{"PageUp"}}, 6, 0, ""},
        {"Shift-PageUp", lines, {{"PageUp", shift}}, 6, 21, ""},
    };
    Host h;
    auto& host = h.process;
    double height = 0;
    auto tag = mountInput(host, {}, height);
    ok(host.request("js.command", {{"tag", tag}, {"name", "focus"}, {"args", Array{}}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // setText is silent and replaces the previous case's text, so each case starts fresh.
        setText(host, tag, {c.text});
        key(host, "End", ctrl);
        for (const Key& k : c.keys) key(host, k.name, k.modifiers);
        Value v = view(host, tag);
        EXPECT_EQ(v["selectedRange"], Value(Dictionary{{"location", c.location}, {"length", c.length}}));
        EXPECT_EQ(v["text"], Value(c.textAfter.empty() ? c.text : c.textAfter));
    }
}

// The pointer through the channel: a click's count selects a word or the paragraph, Shift
// extends, the selection becomes the primary selection and a middle click pastes it.
TEST(TextInputE2E, ClicksSelectByTheirCountAndAMiddleClickPastesTheSelection) {
    Host h;
    auto& host = h.process;
    double height = 0;
    auto tag = mountInput(host, {{"initialText", "Hello, wonderful world\nsecond"}}, height);
    // Each click is sent with its point, click count, modifiers and button through the lambda
    // below.
    const double lineY = 8 + 7;  // inside the first line
    auto click = [&](double x, double y, std::int64_t count, Array modifiers = {}, const char* button = "left") {
        ok(host.request("ui.click", {{"tag", tag}, {"x", x}, {"y", y}, {"clickCount", count},
                                     {"modifiers", modifiers}, {"button", button}}));
    };
    auto selected = [&] { return view(host, tag)["selectedRange"]; };
    auto range = [](std::int64_t location, std::int64_t length) {
        return Value(Dictionary{{"location", location}, {"length", length}});
    };
    // A double click selects the word under the point, and the selection becomes the primary
    // selection.
    click(80, lineY, 2);  // inside "wonderful"
    EXPECT_EQ(selected(), range(7, 9));
    EXPECT_EQ(ok(host.request("ui.clipboard.read", {{"selection", "primary"}}))["text"], Value("wonderful"));
    // A triple click selects the paragraph including its newline: 22 characters plus 1 gives
    // length 23.
    click(80, lineY, 3);
    EXPECT_EQ(selected(), range(0, 23));
    click(2, lineY, 1);
    // A click near the start then a shift-click inside "wonderful" extends past offset 7.
    click(80, lineY, 1, Array{"shift"});
    EXPECT_GT(selected()["length"].asInt(), 7);
    EXPECT_EQ(view(host, tag)["cursor"], Value("iBeam"));

    // The middle click inserts the primary selection's text at its point, here the start of the
    // text.
    ok(host.request("ui.clipboard.write", {{"selection", "primary"}, {"text", "pasted "}}));
    click(1, lineY, 1, {}, "middle");
    settle(host);
    EXPECT_EQ(shownText(host, tag), "pasted Hello, wonderful world\nsecond");
    // A click count of 0 and an unknown selection name are both rejected as "bad_request".
    EXPECT_EQ(errorCode(host.request("ui.click", {{"tag", tag}, {"clickCount", 0}})), "bad_request");
    EXPECT_EQ(errorCode(host.request("ui.clipboard.read", {{"selection", "secondary"}})), "bad_request");
}
