// Scrolling, menus, popovers and the open panel through the channel, as the user ops drive
// them: the same behaviour a pointer and a keyboard get on a screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e_support.h"

using namespace vlm::e2e;

namespace {

namespace fs = std::filesystem;

// A started host whose home folder holds a few files for the open panel.
struct Host {
    // Declared before process so it is built first; process takes its environment from home, and
    // members are built in declaration order.
    fs::path home;
    HostProcess process;

    // A folder named photos and three files whose contents are their own names. The open-panel
    // test relies on their order when it highlights by first letters.
    static fs::path makeHome() {
        char pattern[] = "/tmp/vlm-e2e-panel-XXXXXX";
        fs::path dir = ::mkdtemp(pattern);
        fs::create_directory(dir / "photos");
        for (const char* name : {"notes.txt", "paper.png", "picture.png"}) std::ofstream(dir / name) << name;
        return dir;
    }
    static std::map<std::string, std::optional<std::string>> environment(const fs::path& home) {
        auto env = cleanEnvironment();
        env["HOME"] = home.string();
        return env;
    }
    // Each test starts only once the host has said it is ready.
    Host() : home(makeHome()), process({}, environment(home)) { process.waitFor("ready"); }
    ~Host() { fs::remove_all(home); }

    // With a panel id the key is sent to that open panel. Without one the host picks the target,
    // which the chooser test also checks.
    void key(const std::string& name, std::optional<std::int64_t> panel = std::nullopt) {
        Dictionary params{{"key", name}};
        if (panel) params.set("panel", *panel);
        ok(process.request("ui.key", params));
    }
};

TEST(MenusPopoversPanelE2E, TheWheelBringsMountedRowsIntoReach) {
    Host h;
    auto& host = h.process;
    // The view is 300 points tall over content 1200 points tall, so most of the twelve rows start
    // out of sight.
    auto scroll = mount(host, "ScrollView", {{"contentHeight", 1200}}, frame(20, 20, 280, 300));
    std::vector<std::int64_t> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(mount(host, "MacCheckbox", {{"label", "Session " + std::to_string(i + 1)}},
                             frame(12, 12 + i * 30, 220, 22), scroll));
    // The wheel event is aimed at the first row and scrolls the view that holds it by 120 points.
    ok(host.request("ui.scroll", {{"tag", rows[0]}, {"deltaY", 120}}));
    EXPECT_EQ(num(view(host, scroll)["contentOffsetY"]), 120);
    Value metrics = ok(host.request("js.call", {{"module", "MacScrollViewMetrics"}, {"method", "getMetrics"},
                                                {"args", Array{scroll}}}));
    EXPECT_EQ(num(metrics["resolved"]["offsetY"]), 120);
    // The twelfth row, 342 points down the content, is now 222 points down the scroll view.
    ok(host.request("ui.click", {{"tag", scroll}, {"x", 30}, {"y", 12 + 11 * 30 + 11 - 120}}));
    EXPECT_EQ(view(host, rows[11])["state"], Value("on"));
    EXPECT_EQ(num(view(host, rows[11])["frame"]["y"]), 342) << "its frame stays in the content's coordinates";
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(MenusPopoversPanelE2E, TheChooserTakesTheKeysWhileItWaits) {
    Host h;
    auto& host = h.process;
    auto input = mount(host, "VLMMacTextView", {}, frame(20, 20, 320, 80));
    ok(host.request("ui.click", {{"tag", input}}));
    Array pngOnly{Dictionary{{"allowedExtensions", Array{"png"}}}};
    struct Case {
        const char* name;
        bool named;  // the keys name the panel
        std::vector<std::string> keys;
        Value filename;  // null: cancelled
    };
    // Types "/" and then each character of the full path to paper.png, followed by Return.
    std::vector<std::string> path{"/"};
    for (char c : (h.home / "paper.png").string().substr(1)) path.push_back(std::string(1, c));
    path.push_back("Return");
    // Typed, the first letters pick the entry they start.
    {
        auto call = sendPromiseCall(host, "MacAttachmentPicker", "pick", pngOnly);
        settle(host);
        auto id = ok(host.request("ui.openPanels")).asArray()[0]["id"].asInt();
        // "p" highlights photos, the first entry that starts with p. Adding "i" makes "pi", which
        // only picture.png starts with.
        for (const auto& [typed, highlighted] : {std::pair{"p", "photos"}, {"i", "picture.png"}}) {
            h.key(typed, id);
            EXPECT_EQ(ok(host.request("ui.openPanels")).asArray()[0]["highlighted"], Value(highlighted)) << typed;
        }
        h.key("Escape", id);
        // Escape cancels, and the pick resolves to null.
        EXPECT_TRUE(ok(awaitResponse(host, call))["resolved"].isNull());
    }
    const Case cases[] = {
        {"first letters and Return", true, {"p", "i", "Return"}, Value("picture.png")},
        {"without naming the panel", false, {"p", "i", "Return"}, Value("picture.png")},
        {"a path in the field", true, path, Value("paper.png")},
        {"Tab to Cancel and Space", true, {"Tab", " "}, Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto call = sendPromiseCall(host, "MacAttachmentPicker", "pick", pngOnly);
        settle(host);
        auto panels = ok(host.request("ui.openPanels")).asArray();
        ASSERT_EQ(panels.size(), 1u);
        // The same keys are sent either to the panel by its id or with no panel named; both must
        // reach the chooser.
        for (const auto& k : c.keys) h.key(k, c.named ? std::optional<std::int64_t>(panels[0]["id"].asInt()) : std::nullopt);
        Value outcome = ok(awaitResponse(host, call));
        if (c.filename.isNull())
            EXPECT_TRUE(outcome["resolved"].isNull()) << json(outcome);
        else
            EXPECT_EQ(outcome["resolved"]["filename"], c.filename) << json(outcome);
    }
    // None of the keys sent while the chooser waited reached the text view, yet typing reaches it
    // again once the chooser is gone.
    EXPECT_EQ(view(host, input)["text"], Value("")) << "the window behind took no key";
    ok(host.request("ui.type", {{"text", "ok"}}));
    EXPECT_EQ(view(host, input)["text"], Value("ok"));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(MenusPopoversPanelE2E, APopoverFollowsItsWindowAndClosesAsTheUserLeavesIt) {
    Host h;
    auto& host = h.process;
    ok(host.request("js.listen", {{"module", "DesktopWindowManager"}, {"event", "applicationActionDialogCancelled"}}));
    auto anchor = mount(host, "View", {}, frame(200, 100, 120, 28));
    // Returns the last popover listed after opening one, or null when none is listed.
    auto open = [&] {
        ok(host.request("js.call", {{"module", "DesktopWindowManager"},
                                    {"method", "openApplicationActionDialogPopover"},
                                    {"args", Array{Dictionary{{"anchorTag", anchor}, {"width", 240}, {"height", 100}}}}}));
        settle(host);
        auto list = ok(host.request("ui.popovers")).asArray();
        return list.empty() ? Value() : list.back();
    };
    Value shown = open();
    ASSERT_TRUE(shown["frame"].isDict()) << json(shown);
    Value w = ok(host.request("ui.windows")).asArray()[0];
    // Moves the window 50 points right and 30 points up; the popover's frame must shift by the
    // same amounts.
    ok(host.request("ui.window.move", {{"window", w["id"]}, {"x", num(w["frame"]["x"]) + 50},
                                       {"y", num(w["frame"]["y"]) - 30}}));
    Value moved = ok(host.request("ui.popovers")).asArray().back();
    EXPECT_EQ(num(moved["frame"]["x"]), num(shown["frame"]["x"]) + 50);
    EXPECT_EQ(num(moved["frame"]["y"]), num(shown["frame"]["y"]) - 30);

    const std::pair<const char*, std::function<void()>> leaves[] = {
        {"Escape", [&] { h.key("Escape"); }},
        {"another application", [&] { ok(host.request("ui.app.deactivate")); }},
    };
    for (const auto& [name, leave] : leaves) {
        SCOPED_TRACE(name);
        // Reopens the popover when the previous way of leaving has already closed it, so each way
        // starts from an open popover.
        if (ok(host.request("ui.popovers")).asArray().empty()) {
            ASSERT_TRUE(open().isDict());
        }
        std::size_t from = mark(host);
        leave();
        settle(host);
        EXPECT_TRUE(ok(host.request("ui.popovers")).asArray().empty());
        std::size_t cancelled = 0;
        for (const auto& m : messagesSince(host, from, "js.event"))
            cancelled += m["name"] == Value("applicationActionDialogCancelled");
        EXPECT_EQ(cancelled, 1u);
    }
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(MenusPopoversPanelE2E, ADragFromASelectChoosesTheRowItIsReleasedOn) {
    Host h;
    auto& host = h.process;
    Array agents{option("Planner", "planner"), option("Reviewer", "reviewer"), option("Writer", "writer")};
    auto select = mount(host, "MacSelect", {{"options", agents}, {"onChange", true}}, frame(20, 60, 200, 26));
    std::size_t from = mark(host);
    // The menu opens with Planner over the face; Writer is two rows further down.
    ok(host.request("ui.drag", {{"tag", select}, {"from", Dictionary{{"x", 80}, {"y", 13}}},
                                {"to", Dictionary{{"x", 80}, {"y", 13 + 44}}}}));
    settle(host);
    // Index 2 is Writer: with rows 22 points apart, the 44-point drag ends two rows below Planner.
    EXPECT_EQ(view(host, select)["selectedIndex"], Value(2));
    auto chosen = viewEventsSince(host, from, select);
    // The drag yields one onChange and nothing else, carrying Writer's value.
    ASSERT_EQ(names(chosen), std::vector<std::string>{"onChange"});
    EXPECT_EQ(chosen[0].body["value"], Value("writer"));
    EXPECT_EQ(host.closeAndWait(), 0);
}

}  // namespace
