// Mounted view trees through the real binary: nested drag handles, tags that are not
// integers, and a very deep chain of views.
#include <gtest/gtest.h>

#include "e2e_support.h"

using namespace vlm::e2e;

namespace {

using Names = std::vector<std::string>;

// Props passed to mount that turn on every drag event and the auxiliary click, so a mounted handle
// reports each of them as a js.viewEvent message.
const Dictionary kDragEvents{{"onDragStart", true}, {"onDragMove", true}, {"onDragEnd", true},
                             {"onDragCancel", true}, {"onAuxiliaryClick", true}};

// "tag name" of every view event since the mark.
Names viewEventsOfAny(const HostProcess& host, std::size_t from) {
    // Collects the js.viewEvent messages after the position from mark, in arrival order, as "tag
    // name" strings such as "42 onDragStart", so one list shows both which view fired and in what
    // order.
    Names out;
    for (const auto& m : messagesSince(host, from, "js.viewEvent"))
        out.push_back(std::to_string(m["tag"].asInt()) + " " + m["name"].asString());
    return out;
}

// Builds expected lists in the same format; names is taken by value so the braced list is
// rewritten and returned, e.g. tagged(7, {"onDragEnd"}) gives {"7 onDragEnd"}.
Names tagged(std::int64_t tag, Names names) {
    for (auto& n : names) n = std::to_string(tag) + " " + n;
    return names;
}

// Calls getMetrics through js.call with the tag as its only argument; the tag is a Value so tests
// can pass doubles and booleans, and ok() unwraps the reply into a dictionary holding either
// "resolved" or "rejected".
Value getMetrics(HostProcess& host, Value tag) {
    return ok(host.request("js.call", {{"module", "MacScrollViewMetrics"}, {"method", "getMetrics"}, {"args", Array{tag}}}));
}

}  // namespace

// The inner handle covers x 10 to 110 and y 10 to 50 inside the outer one, so a press at (10,10)
// on inner lies in both handles and only inner may report it.
TEST(ViewTreeE2E, NestedDragHandlesRecogniseEachPressInTheInnermostHandleOnly) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    auto outer = mount(host, "MacDragView", kDragEvents, frame(20, 20, 400, 300));
    auto inner = mount(host, "MacDragView", kDragEvents, frame(10, 10, 100, 40), outer);
    settle(host);

    // Marks the message position so only events caused by the requests below are compared.
    std::size_t from = mark(host);
    ok(host.request("ui.drag", {{"tag", inner}, {"from", Dictionary{{"x", 10}, {"y", 10}}},
                                {"to", Dictionary{{"x", 50}, {"y", 10}}}, {"steps", 2}}));
    // A middle-button click arrives as onAuxiliaryClick, after the drag's events.
    ok(host.request("ui.click", {{"tag", inner}, {"x", 10}, {"y", 10}, {"button", "middle"}}));
    settle(host);
    // Equality with the whole list also proves that the outer handle received none of these
    // events.
    EXPECT_EQ(viewEventsOfAny(host, from), tagged(inner, {"onDragStart", "onDragMove", "onDragEnd", "onAuxiliaryClick"}));

    // A drag from (300,200) in outer lies outside inner's frame, and with one step it yields a
    // start and an end with no move between them.
    from = mark(host);
    ok(host.request("ui.drag", {{"tag", outer}, {"from", Dictionary{{"x", 300}, {"y", 200}}},
                                {"to", Dictionary{{"x", 340}, {"y", 200}}}, {"steps", 1}}));
    settle(host);
    EXPECT_EQ(viewEventsOfAny(host, from), tagged(outer, {"onDragStart", "onDragEnd"}));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ViewTreeE2E, NumbersThatAreNotIntegersNameNoView) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    auto scroll = mount(host, "ScrollView", {{"contentHeight", 900}, {"contentOffsetY", 10}}, frame(0, 0, 300, 100));
    auto windows = ok(host.request("ui.windows"));
    // The root tag of the first window is read here because it is the anchor the fallback popover
    // must report.
    std::int64_t rootTag = windows.asArray()[0]["rootTag"].asInt();
    settle(host);

    Value notFound = Dictionary{{"rejected", Dictionary{{"code", "not_found"}, {"message", "View not found for reactTag"}}}};
    // A double that holds a whole number still resolves to the view.
    EXPECT_TRUE(getMetrics(host, Value(static_cast<double>(scroll))).find("resolved"));
    // Half a tag and both booleans must give exactly this rejection, with no lookup by rounded or
    // converted value.
    for (Value tag : {Value(scroll + 0.5), Value(true), Value(false)}) EXPECT_EQ(getMetrics(host, tag), notFound) << json(tag);

    // A popover anchored by such a number falls back as for an unknown tag: the whole content
    // of the key window.
    ok(host.request("js.call", {{"module", "DesktopWindowManager"},
                                {"method", "openMessageLimitPopover"},
                                {"args", Array{Dictionary{{"anchorTag", scroll + 0.5}}}}}));
    settle(host);
    auto popovers = ok(host.request("ui.popovers")).asArray();
    ASSERT_EQ(popovers.size(), 1u);
    // The fallback anchors to the window's root view and spans the whole 1280 by 720 content.
    EXPECT_EQ(popovers[0]["anchorTag"], Value(rootTag));
    EXPECT_EQ(popovers[0]["positioningRect"], Value(frame(0, 0, 1280, 720)));
    EXPECT_EQ(host.closeAndWait(), 0);
}

// Each mount names the previous view as parent, giving a chain 20000 deep; top keeps the first tag
// and parent ends on the deepest.
TEST(ViewTreeE2E, AChainOfTwentyThousandNestedViewsMountsAnswersAndUnmounts) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    std::int64_t top = 0, parent = 0;
    for (int i = 0; i < 20000; ++i) {
        Dictionary params{{"type", "View"}, {"props", Dictionary{}}, {"frame", frame(0, 0, 200, 150)}};
        // parent starts at 0, so the first view is mounted without a parent key; a tag of 0 would
        // never be taken as a parent.
        if (parent) params.set("parent", parent);
        Value response = host.request("js.mount", params);
        // ASSERT stops at the first failed mount and prints its reply instead of sending thousands
        // more.
        ASSERT_EQ(response["ok"], Value(true)) << json(response);
        parent = response["result"]["tag"].asInt();
        if (!top) top = parent;
    }
    settle(host);
    Value deepest = view(host, parent);
    EXPECT_EQ(deepest["hidden"], Value(false));
    EXPECT_TRUE(deepest["window"].isInt());
    ok(host.request("ui.click", {{"tag", parent}}));
    ok(host.request("ui.key", {{"key", "Tab"}}));
    // top is a plain View, so the lookup finds it and rejects it as not_scroll_view rather than
    // not_found.
    EXPECT_EQ(getMetrics(host, top)["rejected"]["code"], Value("not_scroll_view"));
    // Unmounting the top view must remove the whole chain, so the deepest tag is no longer found.
    ok(host.request("js.unmount", {{"tag", top}}));
    settle(host);
    EXPECT_EQ(errorCode(host.request("ui.view", {{"tag", parent}})), "not_found");
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(ViewTreeE2E, AViewSaysWhereItIsInItsWindow) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    auto outer = mount(host, "View", {}, frame(20, 30, 400, 300));
    auto scroll = mount(host, "ScrollView", {{"contentHeight", 1000}}, frame(10, 40, 300, 200), outer);
    auto inner = mount(host, "MacCheckbox", {{"label", "Deep"}}, frame(5, 7, 120, 22), scroll);
    settle(host);
    EXPECT_EQ(view(host, inner)["frame"], Value(frame(5, 7, 120, 22)));
    // windowFrame adds the ancestors' origins: x is 5 + 10 + 20 = 35 and y is 7 + 40 + 30 = 77.
    EXPECT_EQ(view(host, inner)["windowFrame"], Value(frame(35, 77, 120, 22)));
    ok(host.request("ui.scroll", {{"tag", scroll}, {"deltaY", 50}}));
    settle(host);
    // After scrolling down by 50 the content moves up, so the checkbox's y in the window drops
    // below 77.
    double scrolled = num(view(host, inner)["windowFrame"]["y"]);
    EXPECT_LT(scrolled, 77) << "a scrolled view is where the scroll put it";
    EXPECT_EQ(host.closeAndWait(), 0);
}
