/*
 * Drives single native controls inside a host process that each test starts for itself: a control
 * is mounted with props, its state is read back with view, and it is worked through ui.* requests
 * while the view events it sends to JavaScript are compared. eventsOf brackets an action between a
 * mark of the host's output and a settle, so only the events that action caused are checked,
 * filtered to one view. The attachment picker tests go through promise calls: openPicker starts a
 * pick and finds the open panel it made, the test chooses or cancels in that panel, and
 * awaitResponse collects the resolved or rejected answer. Files gives those tests a temporary
 * folder that is removed with them, and every test ends by expecting the host to exit with status
 * 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e_support.h"

using namespace vlm::e2e;

namespace {

// A started host with nothing mounted yet.
struct Host {
    // Started with cleanEnvironment(); the constructor waits for "ready", so no mount is sent
    // before the host can answer it.
    HostProcess process{{}, cleanEnvironment()};
    Host() { process.waitFor("ready"); }
};

// The view events of one view caused by the requests in between, once the host has settled.
template <typename F>
std::vector<ViewEvent> eventsOf(HostProcess& host, std::int64_t tag, F&& act) {
    // mark records a position in the host's output, and only events after it are counted.
    std::size_t from = mark(host);
    act();
    // settle comes before reading, so events still queued by the action are included and do not
    // spill into the next call.
    settle(host);
    // Events of other views, such as a second mounted control, are left out by the tag.
    return viewEventsSince(host, from, tag);
}

using Names = std::vector<std::string>;

// The {value: v} body that the text and choice callbacks send.
Value valueBody(const char* v) { return Dictionary{{"value", v}}; }

// A temporary folder of files removed with the test.
struct Files {
    std::filesystem::path dir;
    Files() {
        // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable array and not
        // a string literal.
        char pattern[] = "/tmp/vlm-e2e-files-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    // remove_all takes the folder and everything written into it.
    ~Files() { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& content) const {
        // Binary mode writes bytes such as \x01 unchanged, which the base64 answers depend on.
        std::ofstream(dir / name, std::ios::binary) << content;
        return (dir / name).string();
    }
    // A file of that many zero bytes, without writing them.
    std::string sized(const std::string& name, std::uintmax_t bytes) const {
        // resize_file needs an existing file, so an empty one is created first.
        std::ofstream(dir / name).close();
        std::filesystem::resize_file(dir / name, bytes);
        return (dir / name).string();
    }
};

// Starts a pick and answers the id of the panel it opened.
std::int64_t openPicker(HostProcess& host, Array args, std::int64_t& call) {
    // The promise call's id goes back through call so that the caller can await its answer later.
    call = sendPromiseCall(host, "MacAttachmentPicker", "pick", args);
    settle(host);
    auto panels = ok(host.request("ui.openPanels")).asArray();
    // An empty list fails the test but still returns -1, so the caller carries on and reports its
    // own failures.
    EXPECT_FALSE(panels.empty());
    // back() takes the newest panel, so with two pickers open the second pick gets the panel it
    // opened.
    return panels.empty() ? -1 : panels.back()["id"].asInt();
}

Value pickChoosing(HostProcess& host, Array args, const std::string& path) {
    std::int64_t call = 0;
    std::int64_t panel = openPicker(host, args, call);
    ok(host.request("ui.openPanel.choose", {{"panel", panel}, {"path", path}}));
    // awaitResponse waits for the answer with this call's id, after the choice has been made.
    return ok(awaitResponse(host, call));
}

}  // namespace

// The label becomes the title, and a click toggles the state between off and on; only a click
// sends onChange, carrying the new value.
TEST(ControlsE2E, CheckboxReportsUserClicksOnly) {
    Host h;
    auto& host = h.process;
    auto tag = mount(host, "MacCheckbox", {{"label", "Remember me"}, {"onChange", true}}, frame(20, 20, 160, 20));
    Value v = view(host, tag);
    EXPECT_EQ(v["type"], Value("MacCheckbox"));
    EXPECT_EQ(v["frame"], Value(frame(20, 20, 160, 20)));
    EXPECT_EQ(v["title"], Value("Remember me"));
    EXPECT_EQ(v["state"], Value("off"));
    EXPECT_EQ(v["enabled"], Value(true));

    auto clicks = eventsOf(host, tag, [&] {
        // Two clicks turn the box on and then off again, so the bodies are true and then false.
        ok(host.request("ui.click", {{"tag", tag}}));
        ok(host.request("ui.click", {{"tag", tag}}));
    });
    ASSERT_EQ(names(clicks), (Names{"onChange", "onChange"}));
    EXPECT_EQ(clicks[0].body, Value(Dictionary{{"value", true}}));
    EXPECT_EQ(clicks[1].body, Value(Dictionary{{"value", false}}));

    // Properties never send the event; a disabled box cannot be clicked.
    EXPECT_TRUE(eventsOf(host, tag, [&] {
                    update(host, tag, {{"value", true}, {"enabled", false}});
                    // Not wrapped in ok, since a click on a disabled box may be refused.
                    host.request("ui.click", {{"tag", tag}});
                }).empty());
    v = view(host, tag);
    // The value set by update shows as on even though no event was sent.
    EXPECT_EQ(v["state"], Value("on"));
    EXPECT_EQ(v["enabled"], Value(false));

    // Null props go back to the defaults: off, an empty title and enabled.
    update(host, tag, {{"value", nullptr}, {"label", nullptr}, {"enabled", nullptr}});
    v = view(host, tag);
    EXPECT_EQ(v["state"], Value("off"));
    EXPECT_EQ(v["title"], Value(""));
    EXPECT_EQ(v["enabled"], Value(true));

    // Without a callback a click still toggles the box.
    EXPECT_TRUE(eventsOf(host, tag, [&] {
                    // Setting onChange to false removes the callback; the click that follows still
                    // turns the box from off to on.
                    update(host, tag, {{"onChange", false}});
                    ok(host.request("ui.click", {{"tag", tag}}));
                }).empty());
    EXPECT_EQ(view(host, tag)["state"], Value("on"));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ControlsE2E, ComboBoxReportsEditsPicksAndReturn) {
    Host h;
    auto& host = h.process;
    // Of these four entries only Alpha and b become items: an empty label falls back to the value,
    // an option with an empty value is dropped, and a plain string is not an option at all.
    Array options{option("Alpha", "a"), option("", "b"), option("Gamma", ""), Value("plain")};
    auto tag = mount(host, "MacComboBox",
                     {{"options", options},
                      {"placeholder", "Search"},
                      {"onInputChange", true},
                      {"onChange", true},
                      {"onSubmitValue", true}},
                     frame(20, 60, 200, 24));
    Value v = view(host, tag);
    EXPECT_EQ(v["items"], Value(Array{"Alpha", "b"}));
    EXPECT_EQ(v["placeholder"], Value("Search"));
    EXPECT_EQ(v["text"], Value(""));
    EXPECT_EQ(v["enabled"], Value(true));

    auto typed = eventsOf(host, tag, [&] {
        ok(host.request("ui.click", {{"tag", tag}}));
        // Typing "ab" sends one input change per character with the text so far; Return submits
        // the whole text, and Escape sends nothing.
        ok(host.request("ui.type", {{"text", "ab"}}));
        ok(host.request("ui.key", {{"key", "Return"}}));
        ok(host.request("ui.key", {{"key", "Escape"}}));
    });
    ASSERT_EQ(names(typed), (Names{"onInputChange", "onInputChange", "onSubmitValue"}));
    EXPECT_EQ(typed[0].body, valueBody("a"));
    EXPECT_EQ(typed[1].body, valueBody("ab"));
    EXPECT_EQ(typed[2].body, valueBody("ab"));

    // What the JavaScript side sends back changes nothing it has not asked for, and tells nothing.
    auto fed = eventsOf(host, tag, [&] {
        // inputValue sets the text without an event, whether it repeats what was typed or replaces
        // it.
        update(host, tag, {{"inputValue", "ab"}});
        // The plain string is dropped again, leaving Beta as the only item.
        update(host, tag, {{"options", Array{Value("plain"), option("Beta", "b2")}}});
    });
    EXPECT_TRUE(fed.empty());
    v = view(host, tag);
    EXPECT_EQ(v["text"], Value("ab"));
    EXPECT_EQ(v["items"], Value(Array{"Beta"}));
    EXPECT_TRUE(eventsOf(host, tag, [&] { update(host, tag, {{"inputValue", "xyz"}}); }).empty());
    EXPECT_EQ(view(host, tag)["text"], Value("xyz"));

    // A pick reports the option's value, never its label.
    auto picked = eventsOf(host, tag, [&] { ok(host.request("ui.combo.pick", {{"tag", tag}, {"index", 0}})); });
    ASSERT_EQ(names(picked), Names{"onChange"});
    EXPECT_EQ(picked[0].body, valueBody("b2"));
    // With a single item, index 1 does not exist.
    EXPECT_EQ(errorCode(host.request("ui.combo.pick", {{"tag", tag}, {"index", 1}})), "not_found");

    // Return in an empty field submits the empty text; Tab is left to the field, which moves
    // the focus on to the next control.
    auto next = mount(host, "MacComboBox", {{"onInputChange", true}}, frame(20, 200, 200, 24));
    auto empty = eventsOf(host, tag, [&] {
        // The text is emptied through the prop first, so Return submits "".
        update(host, tag, {{"inputValue", ""}});
        ok(host.request("ui.click", {{"tag", tag}}));
        ok(host.request("ui.key", {{"key", "Return"}}));
        ok(host.request("ui.key", {{"key", "Tab"}}));
    });
    ASSERT_EQ(names(empty), Names{"onSubmitValue"});
    EXPECT_EQ(empty[0].body, valueBody(""));
    // Tab moved the first responder from this field to the next one.
    EXPECT_EQ(view(host, tag)["firstResponder"], Value(false));
    EXPECT_EQ(view(host, next)["firstResponder"], Value(true));

    // Without callbacks the same occasions pass silently.
    EXPECT_TRUE(eventsOf(host, tag, [&] {
                    // Both false and null remove a callback.
                    update(host, tag, {{"onSubmitValue", false}, {"onInputChange", nullptr}, {"onChange", false}});
                    ok(host.request("ui.click", {{"tag", tag}}));
                    ok(host.request("ui.type", {{"text", "q"}}));
                    ok(host.request("ui.key", {{"key", "Return"}}));
                    // The pick still succeeds, it just sends nothing.
                    ok(host.request("ui.combo.pick", {{"tag", tag}, {"index", 0}}));
                }).empty());

    update(host, tag, {{"enabled", false}});
    EXPECT_EQ(view(host, tag)["enabled"], Value(false));
    // A disabled box refuses a pick with not_enabled.
    EXPECT_EQ(errorCode(host.request("ui.combo.pick", {{"tag", tag}, {"index", 0}})), "not_enabled");
    std::string before = view(host, tag)["text"].asString();
    // Resetting these props leaves the typed text untouched while the items, the placeholder and
    // the enabled flag return to their defaults.
    update(host, tag, {{"enabled", nullptr}, {"placeholder", nullptr}, {"options", nullptr}});
    v = view(host, tag);
    EXPECT_EQ(v["enabled"], Value(true));
    EXPECT_EQ(v["placeholder"], Value(""));
    EXPECT_EQ(v["items"], Value(Array{}));
    EXPECT_EQ(v["text"], Value(before));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ControlsE2E, SelectShowsThePlaceholderAndReportsChoices) {
    Host h;
    auto& host = h.process;
    // Item 0 is the placeholder with an empty value; Apple and b follow, the empty label falling
    // back to the value, while the plain string and the option with an empty value are dropped.
    Array options{option("Apple", "a"), option("", "b"), Value("junk"), option("Zed", "")};
    auto tag = mount(host, "MacSelect", {{"options", options}, {"placeholder", "Choose…"}, {"onChange", true}},
                     frame(20, 100, 150, 24));
    Value v = view(host, tag);
    EXPECT_EQ(v["items"], Value(Array{Dictionary{{"title", "Choose…"}, {"value", ""}},
                                      Dictionary{{"title", "Apple"}, {"value", "a"}},
                                      Dictionary{{"title", "b"}, {"value", "b"}}}));
    EXPECT_EQ(v["selectedIndex"], Value(0));
    EXPECT_EQ(v["faceTitle"], Value("Choose…"));
    // faceStyled is true while the placeholder item is on show.
    EXPECT_EQ(v["faceStyled"], Value(true));

    struct Selection {
        const char* selectedValue;
        int index;
        bool styled;
    };
    // Applying selectedValue never reports; a value that matches nothing falls back to the placeholder.
    for (const auto& s : {Selection{"b", 2, false}, Selection{"nope", 0, true}, Selection{"a", 1, false}}) {
        SCOPED_TRACE(s.selectedValue);
        EXPECT_TRUE(eventsOf(host, tag, [&] { update(host, tag, {{"selectedValue", s.selectedValue}}); }).empty());
        v = view(host, tag);
        EXPECT_EQ(v["selectedIndex"], Value(s.index));
        EXPECT_EQ(v["faceStyled"], Value(s.styled));
    }

    struct Choice {
        int index;
        const char* value;
        bool styled;
    };
    // Choosing the placeholder at index 0 reports "" and styles the face again; the other choices
    // report their option values.
    for (const auto& c : {Choice{2, "b", false}, Choice{0, "", true}, Choice{1, "a", false}}) {
        SCOPED_TRACE(c.index);
        auto chosen = eventsOf(host, tag, [&] { ok(host.request("ui.select.choose", {{"tag", tag}, {"index", c.index}})); });
        ASSERT_EQ(names(chosen), Names{"onChange"});
        EXPECT_EQ(chosen[0].body, valueBody(c.value));
        v = view(host, tag);
        EXPECT_EQ(v["selectedIndex"], Value(c.index));
        EXPECT_EQ(v["faceStyled"], Value(c.styled));
    }

    // Without a callback a choice sends nothing and leaves the face as it was.
    EXPECT_TRUE(eventsOf(host, tag, [&] {
                    update(host, tag, {{"onChange", false}});
                    ok(host.request("ui.select.choose", {{"tag", tag}, {"index", 0}}));
                }).empty());
    // Index 0 is chosen, but the face keeps the unstyled look left by the previous choice.
    EXPECT_EQ(view(host, tag)["faceStyled"], Value(false));

    // Clearing the placeholder rebuilds without its item and selects selectedValue again.
    update(host, tag, {{"selectedValue", "b"}, {"placeholder", nullptr}});
    v = view(host, tag);
    EXPECT_EQ(v["items"], Value(Array{Dictionary{{"title", "Apple"}, {"value", "a"}},
                                      Dictionary{{"title", "b"}, {"value", "b"}}}));
    EXPECT_EQ(v["selectedIndex"], Value(1));
    EXPECT_EQ(v["faceStyled"], Value(false));

    // Titles are unique (the later entry keeps the item); the earlier of two equal values wins.
    update(host, tag, {{"options", Array{option("One", "x"), option("Two", "x"), option("One", "y")}}, {"selectedValue", "x"}});
    v = view(host, tag);
    EXPECT_EQ(v["items"], Value(Array{Dictionary{{"title", "Two"}, {"value", "x"}},
                                      Dictionary{{"title", "One"}, {"value", "y"}}}));
    EXPECT_EQ(v["selectedIndex"], Value(0));

    // An option titled like the placeholder takes the placeholder's item and is an ordinary option.
    update(host, tag, {{"options", Array{option("Pick", "p"), option("Other", "o")}}, {"placeholder", "Pick"}, {"selectedValue", ""}});
    v = view(host, tag);
    EXPECT_EQ(v["items"], Value(Array{Dictionary{{"title", "Pick"}, {"value", "p"}},
                                      Dictionary{{"title", "Other"}, {"value", "o"}}}));
    EXPECT_EQ(v["selectedIndex"], Value(0));
    EXPECT_EQ(v["faceStyled"], Value(false));

    update(host, tag, {{"enabled", false}});
    // A disabled select refuses a choice with not_enabled.
    EXPECT_EQ(errorCode(host.request("ui.select.choose", {{"tag", tag}, {"index", 1}})), "not_enabled");
    update(host, tag, {{"enabled", nullptr}});
    EXPECT_EQ(view(host, tag)["enabled"], Value(true));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ControlsE2E, DragViewReportsPrimaryDragsAndMiddleClicksFromTheTopLeft) {
    struct Case {
        const char* name;
        bool inScrollView;  // a scroll view as the parent, else the root view
        double pageX, pageY;  // the drag view's top left in the window's content
    };
    for (const auto& c : {Case{"in the root view", false, 40, 60}, Case{"nested in a scroll view with an unflipped document", true, 120, 130}}) {
        SCOPED_TRACE(c.name);
        Host h;
        auto& host = h.process;
        std::optional<std::int64_t> parent;
        // Frames are relative to the parent: inside the scroll view at 100,100 the view sits at
        // 20,30, which gives the expected page origin of 120,130.
        double x = 40, y = 60;
        if (c.inScrollView) {
            // Scrolled to the top of the unflipped document (its origin counts from the bottom).
            parent = mount(host, "ScrollView", {{"flipped", false}, {"contentHeight", 400}, {"contentOffsetY", 200}},
                           frame(100, 100, 300, 200));
            x = 20;
            y = 30;
        }
        Dictionary callbacks{{"onDragStart", true}, {"onDragMove", true}, {"onDragEnd", true},
                             {"onDragCancel", true}, {"onAuxiliaryClick", true}};
        // parent stays empty in the first case, which mounts the view in the root view.
        auto tag = mount(host, "MacDragView", callbacks, frame(x, y, 100, 40), parent);
        Value v = view(host, tag);
        EXPECT_EQ(v["dragEnabled"], Value(true));
        EXPECT_EQ(v["keyboardAdjustable"], Value(false));
        EXPECT_EQ(v["cursor"], Value("arrow"));

        auto drag = eventsOf(host, tag, [&] {
            // A drag from 10,10 to 30,25 in two steps moves first to 20,17.5, a translation of
            // 10,7.5, and then to 30,25, a translation of 20,15.
            ok(host.request("ui.drag", {{"tag", tag},
                                        {"from", Dictionary{{"x", 10}, {"y", 10}}},
                                        {"to", Dictionary{{"x", 30}, {"y", 25}}},
                                        {"steps", 2}}));
        });
        ASSERT_EQ(names(drag), (Names{"onDragStart", "onDragMove", "onDragEnd"}));
        // Locations count from the view's top left, and the page coordinates add the view's page
        // origin for the case.
        auto payload = [&](double tx, double ty, double lx, double ly) {
            return Value(Dictionary{{"translationX", tx}, {"translationY", ty}, {"locationX", lx},
                                    {"locationY", ly}, {"pageX", c.pageX + lx}, {"pageY", c.pageY + ly}});
        };
        EXPECT_EQ(drag[0].body, payload(10, 7.5, 20, 17.5));
        EXPECT_EQ(drag[1].body, payload(20, 15, 30, 25));
        // The end repeats the position of the final move.
        EXPECT_EQ(drag[2].body, payload(20, 15, 30, 25));

        auto middle = eventsOf(host, tag, [&] {
            ok(host.request("ui.click", {{"tag", tag}, {"x", 5}, {"y", 6}, {"button", "middle"}}));
        });
        ASSERT_EQ(names(middle), Names{"onAuxiliaryClick"});
        Dictionary expected = payload(0, 0, 5, 6).asDict();
        // The middle button is reported as button 2, with zero translation at the click point 5,6.
        expected.set("button", 2);
        EXPECT_EQ(middle[0].body, Value(expected));

        // Right clicks, plain clicks and middle-button drags are not reported.
        EXPECT_TRUE(eventsOf(host, tag, [&] {
                        ok(host.request("ui.click", {{"tag", tag}, {"button", "right"}}));
                        ok(host.request("ui.click", {{"tag", tag}}));
                        ok(host.request("ui.drag", {{"tag", tag},
                                                    {"from", Dictionary{{"x", 10}, {"y", 10}}},
                                                    {"to", Dictionary{{"x", 60}, {"y", 30}}},
                                                    {"button", "middle"}}));
                    }).empty());

        // Only the callbacks that are set are told.
        update(host, tag, {{"onDragMove", false}});
        auto partial = eventsOf(host, tag, [&] {
            // A drag back toward the origin gives negative translations: 10 minus 50 is -40, and 5
            // minus 20 is -15.
            ok(host.request("ui.drag", {{"tag", tag}, {"from", Dictionary{{"x", 50}, {"y", 20}}}, {"to", Dictionary{{"x", 10}, {"y", 5}}}}));
        });
        ASSERT_EQ(names(partial), (Names{"onDragStart", "onDragEnd"}));
        EXPECT_EQ(num(partial[1].body["translationX"]), -40);
        EXPECT_EQ(num(partial[1].body["translationY"]), -15);

        // Drags switched off: no drag events, middle clicks still reported.
        update(host, tag, {{"dragEnabled", false}});
        EXPECT_EQ(view(host, tag)["dragEnabled"], Value(false));
        auto disabled = eventsOf(host, tag, [&] {
            ok(host.request("ui.drag", {{"tag", tag}, {"from", Dictionary{{"x", 10}, {"y", 10}}}, {"to", Dictionary{{"x", 60}, {"y", 30}}}}));
            ok(host.request("ui.click", {{"tag", tag}, {"button", "middle"}}));
        });
        // Only the middle click is reported; the drag sends no start, move or end.
        EXPECT_EQ(names(disabled), Names{"onAuxiliaryClick"});
        EXPECT_EQ(host.closeAndWait(), 0);
    }
}

TEST(ControlsE2E, DragViewArrowKeysOnlyWithKeyboardAdjustment) {
    Host h;
    auto& host = h.process;
    auto tag = mount(host, "MacDragView", {{"onKeyIncrement", true}, {"onKeyDecrement", true}}, frame(300, 100, 8, 200));
    Value v = view(host, tag);
    EXPECT_EQ(v["acceptsFirstResponder"], Value(false));
    EXPECT_EQ(v["cursor"], Value("arrow"));

    // Off: a click does not focus the view, and the arrows are not its business.
    EXPECT_TRUE(eventsOf(host, tag, [&] {
                    ok(host.request("ui.click", {{"tag", tag}}));
                    ok(host.request("ui.key", {{"key", "Right"}}));
                    ok(host.request("ui.key", {{"key", "Left"}}));
                }).empty());
    EXPECT_EQ(view(host, tag)["firstResponder"], Value(false));

    // On: the cursor follows at once, a click focuses, Left and Right step whatever the modifiers.
    update(host, tag, {{"keyboardAdjustable", true}});
    v = view(host, tag);
    EXPECT_EQ(v["cursor"], Value("resizeLeftRight"));
    EXPECT_EQ(v["acceptsFirstResponder"], Value(true));
    ok(host.request("ui.click", {{"tag", tag}}));
    EXPECT_EQ(view(host, tag)["firstResponder"], Value(true));

    struct Key {
        const char* key;
        Array modifiers;
        Names expected;
    };
    // Left and Right step whatever the modifiers are, while Up, Down and letters send nothing.
    const Key keys[] = {
        {"Right", {}, {"onKeyIncrement"}},
        {"Left", {}, {"onKeyDecrement"}},
        {"Right", {"shift"}, {"onKeyIncrement"}},
        {"Left", {"option", "command"}, {"onKeyDecrement"}},
        {"Up", {}, {}},
        {"Down", {}, {}},
        {"a", {}, {}},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        auto events = eventsOf(host, tag, [&] { ok(host.request("ui.key", {{"key", k.key}, {"modifiers", k.modifiers}})); });
        EXPECT_EQ(names(events), k.expected);
        // Key steps carry an empty body.
        for (const auto& e : events) EXPECT_EQ(e.body, Value(Dictionary{}));
    }

    // An unset callback swallows its key silently.
    EXPECT_TRUE(eventsOf(host, tag, [&] {
                    update(host, tag, {{"onKeyIncrement", false}});
                    ok(host.request("ui.key", {{"key", "Right"}}));
                }).empty());

    // The cursor follows keyboard adjustment, not drags.
    update(host, tag, {{"dragEnabled", false}});
    EXPECT_EQ(view(host, tag)["cursor"], Value("resizeLeftRight"));
    update(host, tag, {{"keyboardAdjustable", false}, {"dragEnabled", true}});
    v = view(host, tag);
    EXPECT_EQ(v["cursor"], Value("arrow"));
    EXPECT_EQ(v["acceptsFirstResponder"], Value(false));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ControlsE2E, ScrollMetricsFindTheFirstScrollViewInPreOrder) {
    Host h;
    auto& host = h.process;
    // outer holds branch, deeper and deepScroll first, then siblingScroll, then unflipped, while
    // plain is mounted on its own in the root view.
    auto outer = mount(host, "View", {}, frame(0, 0, 600, 700));
    auto branch = mount(host, "View", {}, frame(0, 0, 400, 600), outer);
    auto deeper = mount(host, "View", {}, frame(0, 0, 400, 600), branch);
    auto deepScroll = mount(host, "ScrollView", {{"contentHeight", 2000}}, frame(0, 0, 300, 500), deeper);
    auto siblingScroll = mount(host, "ScrollView", {{"contentHeight", 900}}, frame(400, 0, 200, 100), outer);
    auto unflipped = mount(host, "ScrollView", {{"contentHeight", 1000}, {"flipped", false}}, frame(0, 0, 200, 200), outer);
    auto plain = mount(host, "View", {}, frame(0, 0, 10, 10));
    // Offsets are set after mounting, and settle lets them apply before the queries.
    update(host, deepScroll, {{"contentOffsetY", 120}});
    update(host, siblingScroll, {{"contentOffsetY", 10}});
    update(host, unflipped, {{"contentOffsetY", 50}});
    settle(host);

    auto metrics = [&](std::int64_t tag) {
        // The module method is called through js.call, and the answer is a dictionary holding
        // either resolved or rejected.
        return ok(host.request("js.call", {{"module", "MacScrollViewMetrics"}, {"method", "getMetrics"}, {"args", Array{tag}}}));
    };
    auto resolved = [](double offset, double viewport, double content) {
        return Value(Dictionary{{"resolved", Dictionary{{"offsetY", offset}, {"viewportHeight", viewport}, {"contentHeight", content}}}});
    };
    auto rejected = [](const char* code, const char* message) {
        return Value(Dictionary{{"rejected", Dictionary{{"code", code}, {"message", message}}}});
    };
    struct Case {
        const char* name;
        std::int64_t tag;
        Value expected;
    };
    // In pre-order the deep scroll view inside outer's first child comes before the shallower
    // siblingScroll, so outer reports 120, 500 and 2000: the offset, the frame height and the
    // content height.
    const Case cases[] = {
        {"the scroll view itself", deepScroll, resolved(120, 500, 2000)},
        {"a container: the earlier subtree wins however deep", outer, resolved(120, 500, 2000)},
        {"a container of one deep scroll view", branch, resolved(120, 500, 2000)},
        {"a sibling scroll view", siblingScroll, resolved(10, 100, 900)},
        {"an unflipped document, taken as given", unflipped, resolved(50, 200, 1000)},
        {"a plain view", plain, rejected("not_scroll_view", "No NSScrollView found under reactTag")},
        {"no such view", 99999, rejected("not_found", "View not found for reactTag")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(metrics(c.tag), c.expected);
    }
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ControlsE2E, AttachmentPickerReturnsTheChosenFileWhole) {
    Files files;
    Host h;
    auto& host = h.process;
    struct Case {
        const char* name;
        std::string content;
        const char* base64;
        const char* mime;
    };
    // Extensions are matched without regard to case (photo.JPG gives image/jpeg), unknown or
    // missing ones give application/octet-stream, and ".png" counts as the png extension.
    const Case cases[] = {
        {"photo.JPG", "\x01\x02\x03", "AQID", "image/jpeg"},
        {"a.png", "hello", "aGVsbG8=", "image/png"},
        {"b.jpeg", "hi", "aGk=", "image/jpeg"},
        {"c.gif", "x", "eA==", "image/gif"},
        {"d.webp", "x", "eA==", "image/webp"},
        {"e.pdf", "%PDF", "JVBERg==", "application/pdf"},
        {"archive.tar.gz", "x", "eA==", "application/octet-stream"},
        {"README", "x", "eA==", "application/octet-stream"},
        {"empty.txt", "", "", "application/octet-stream"},
        {".png", "x", "eA==", "image/png"},  // the text after the final dot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = files.write(c.name, c.content);
        std::int64_t call = 0;
        std::int64_t panel = openPicker(host, Array{}, call);
        // With no allowedExtensions the panel has no type filter and takes one file only, never a
        // folder.
        auto panels = ok(host.request("ui.openPanels")).asArray();
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels[0]["allowedFileTypes"], Value());
        EXPECT_EQ(panels[0]["canChooseFiles"], Value(true));
        EXPECT_EQ(panels[0]["canChooseDirectories"], Value(false));
        EXPECT_EQ(panels[0]["allowsMultipleSelection"], Value(false));
        EXPECT_EQ(panels[0]["resolvesAliases"], Value(true));
        ok(host.request("ui.openPanel.choose", {{"panel", panel}, {"path", path}}));
        EXPECT_EQ(ok(awaitResponse(host, call)),
                  Value(Dictionary{{"resolved", Dictionary{{"filename", c.name}, {"mime_type", c.mime}, {"data_base64", c.base64}}}}));
        // Once a file is chosen the panel is no longer listed.
        EXPECT_TRUE(ok(host.request("ui.openPanels")).asArray().empty());
    }

    // An alias is resolved to the file it points to.
    std::filesystem::create_symlink(files.dir / "a.png", files.dir / "link");
    // An empty options dictionary behaves like a call without arguments.
    Value viaLink = pickChoosing(host, Array{Dictionary{}}, (files.dir / "link").string());
    EXPECT_EQ(viaLink["resolved"]["filename"], Value("a.png"));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ControlsE2E, AttachmentPickerSizeLimit) {
    Files files;
    Host h;
    auto& host = h.process;
    std::string ten = files.write("ten.bin", "0123456789");
    std::string eleven = files.write("eleven.bin", "0123456789a");
    std::string overDefault = files.sized("big.bin", 15728641);
    auto tooLarge = [](const char* message) {
        return Value(Dictionary{{"rejected", Dictionary{{"code", "file_too_large"}, {"message", message}}}});
    };
    struct Case {
        const char* name;
        Value params;
        std::string path;
        Value expected;  // null: resolved with the file
    };
    // The limit includes its own size: 10 bytes pass a limit of 10 and 11 do not; 10.9 counts as
    // 10, and 0 or a negative number turns the limit off.
    const Case cases[] = {
        {"at the limit", Dictionary{{"maxBytes", 10}}, ten, Value()},
        {"one byte over", Dictionary{{"maxBytes", 10}}, eleven, tooLarge("File too large (11 bytes). Limit is 10 bytes.")},
        {"a fractional limit", Dictionary{{"maxBytes", 10.9}}, eleven, tooLarge("File too large (11 bytes). Limit is 10 bytes.")},
        {"over the default limit", Value(), overDefault,
         tooLarge("File too large (15728641 bytes). Limit is 15728640 bytes.")},
        {"no limit with 0", Dictionary{{"maxBytes", 0}}, overDefault, Value()},
        {"no limit with a negative number", Dictionary{{"maxBytes", -1}}, eleven, Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null params entry means the pick is called without any argument.
        Value outcome = pickChoosing(host, c.params.isNull() ? Array{} : Array{c.params}, c.path);
        if (c.expected.isNull()) {
            ASSERT_TRUE(outcome["resolved"].isDict()) << json(outcome).substr(0, 300);
            auto size = std::filesystem::file_size(c.path);
            // Base64 takes 4 characters per started group of 3 bytes; 10 bytes, for example, give
            // (10 + 2) / 3 * 4 = 16 characters.
            EXPECT_EQ(outcome["resolved"]["data_base64"].asString().size(), (size + 2) / 3 * 4);
        } else {
            EXPECT_EQ(outcome, c.expected);
        }
    }
    EXPECT_EQ(host.closeAndWait(), 0);
}

// Getting any answer back shows the read neither blocked nor ran unbounded; either code is
// accepted as the outcome.
TEST(ControlsE2E, AttachmentPickerNeverWaitsOnNorFloodsFromAPseudoFile) {
    Host h;
    auto& host = h.process;
    struct Case {
        const char* path;
        Value params;
    };
    const Case cases[] = {
        // A "regular" file of size 0 whose reads wait for kernel messages once the buffer is
        // drained (or that only its owner may read).
        {"/proc/kmsg", Value()},
        // Size 0, and data for the whole address space behind it.
        {"/proc/self/pagemap", Dictionary{{"maxBytes", 1024}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Value outcome = pickChoosing(host, c.params.isNull() ? Array{} : Array{c.params}, c.path);
        ASSERT_TRUE(outcome["rejected"].isDict()) << json(outcome).substr(0, 300);
        const Value& code = outcome["rejected"]["code"];
        // Either the read fails, or the size limit stops it first.
        EXPECT_TRUE(code == Value("read_failed") || code == Value("file_too_large")) << json(code);
    }
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ControlsE2E, AttachmentPickerTypeListsCancelAndVanishedFiles) {
    Files files;
    std::string png = files.write("x.png", "png");
    std::string pdf = files.write("y.pdf", "pdf");
    Host h;
    auto& host = h.process;
    struct Case {
        const char* name;
        Value allowed;
        Value panelTypes;
        std::string refused;  // empty: nothing refused
    };
    // Entries are trimmed of whitespace, Unicode blanks included; non-texts and blank entries are
    // dropped and the case is kept; when nothing remains, or the value is not a list, the panel
    // has no filter.
    const Case cases[] = {
        {"one type with blanks around it", Array{" pdf "}, Array{"pdf"}, png},
        {"mixed entries", Array{" png", 3, "\tPDF\n", nullptr}, Array{"png", "PDF"}, ""},
        {"only blanks and non-texts", Array{"  ", "\n", 5, nullptr}, Value(), ""},
        {"an empty list", Array{}, Value(), ""},
        {"not a list", Value("png"), Value(), ""},
        {"Unicode blanks around a type", Array{"\u00a0pdf\u3000\u2028"}, Array{"pdf"}, png},
        {"only Unicode blanks", Array{"\u00a0", "\u2029\u0085", "\u2003"}, Value(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t call = 0;
        std::int64_t panel = openPicker(host, Array{Dictionary{{"allowedExtensions", c.allowed}}}, call);
        auto panels = ok(host.request("ui.openPanels")).asArray();
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels[0]["allowedFileTypes"], c.panelTypes);
        if (!c.refused.empty()) {
            // A png is refused under a pdf-only filter; its promise stays open and the same panel
            // then takes the pdf.
            EXPECT_EQ(errorCode(host.request("ui.openPanel.choose", {{"panel", panel}, {"path", c.refused}})), "not_allowed");
            settle(host);
            // responseWithId looks for an answer that has already arrived, without waiting for
            // one.
            EXPECT_FALSE(responseWithId(host, call)) << "a refused file settles nothing";
        }
        ok(host.request("ui.openPanel.choose", {{"panel", panel}, {"path", pdf}}));
        EXPECT_EQ(ok(awaitResponse(host, call))["resolved"]["mime_type"], Value("application/pdf"));
    }

    // Two pickers at once each settle their own promise; a cancel resolves with null.
    std::int64_t first = 0, second = 0;
    std::int64_t firstPanel = openPicker(host, Array{}, first);
    std::int64_t secondPanel = openPicker(host, Array{}, second);
    // Each pick opens a panel of its own.
    ASSERT_NE(firstPanel, secondPanel);
    EXPECT_EQ(ok(host.request("ui.openPanels")).asArray().size(), 2u);
    ok(host.request("ui.openPanel.cancel", {{"panel", secondPanel}}));
    // Cancelling resolves with null and leaves the first pick still waiting.
    EXPECT_EQ(ok(awaitResponse(host, second)), Value(Dictionary{{"resolved", nullptr}}));
    EXPECT_FALSE(responseWithId(host, first));
    ok(host.request("ui.openPanel.choose", {{"panel", firstPanel}, {"path", png}}));
    EXPECT_EQ(ok(awaitResponse(host, first))["resolved"]["filename"], Value("x.png"));
    // Once chosen, the panel is gone, so a cancel finds nothing.
    EXPECT_EQ(errorCode(host.request("ui.openPanel.cancel", {{"panel", firstPanel}})), "not_found");

    // A directory cannot be chosen; a file that is gone by the time it is read is a read failure.
    std::int64_t call = 0;
    std::int64_t panel = openPicker(host, Array{}, call);
    // A folder is refused and the panel stays open for the next choice.
    EXPECT_EQ(errorCode(host.request("ui.openPanel.choose", {{"panel", panel}, {"path", files.dir.string()}})), "not_allowed");
    std::string gone = files.write("gone.png", "x");
    // The file is removed after being written, so the panel accepts the path and only the read
    // fails.
    std::filesystem::remove(gone);
    ok(host.request("ui.openPanel.choose", {{"panel", panel}, {"path", gone}}));
    Value outcome = ok(awaitResponse(host, call));
    EXPECT_EQ(outcome["rejected"]["code"], Value("read_failed"));
    EXPECT_TRUE(outcome["rejected"]["message"].isString() && !outcome["rejected"]["message"].asString().empty());
    // Every promise settled exactly once.
    int responses = 0;
    // The answers with this call's id are counted across everything the host sent.
    for (const auto& m : host.received())
        if (m["id"] == Value(call)) ++responses;
    EXPECT_EQ(responses, 1);
    EXPECT_EQ(host.closeAndWait(), 0);
}
