// What a person sees, through ui.screenshot: the controls' looks and their popups.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e_support.h"
#include "picture.h"

using namespace vlm::e2e;

namespace {

namespace fs = std::filesystem;

// A started host, a folder for its pictures (and its home), and the key main window.
struct Host {
    fs::path dir;
    HostProcess process;
    std::int64_t window = 0;
    double menuBar = 0;

    // mkdtemp replaces the trailing XXXXXX with a unique suffix and creates the directory; the
    // same folder later serves as HOME and holds every screenshot.
    static fs::path makeDir() {
        char pattern[] = "/tmp/vlm-e2e-drawing-XXXXXX";
        return ::mkdtemp(pattern);
    }
    // Starts from cleanEnvironment so no harness variable from the outer shell reaches the host,
    // then points HOME at the temporary folder so the host reads and writes nothing in the real
    // home.
    static std::map<std::string, std::optional<std::string>> environment(const fs::path& home) {
        auto env = cleanEnvironment();
        env["HOME"] = home.string();
        return env;
    }

    // dir is declared before process, so it is built first; environment(dir) relies on that order,
    // and swapping the two fields would hand the host an empty HOME.
    Host() : dir(makeDir()), process({}, environment(dir)) {
        process.waitFor("ready");
        // The first entry of ui.windows is taken as the key main window; every later shot and box
        // defaults to it.
        Value w = ok(process.request("ui.windows")).asArray()[0];
        window = w["id"].asInt();
        menuBar = 0;
    }
    // Removes the folder with its screenshots and any files a test created in it.
    ~Host() { fs::remove_all(dir); }

    // The window's pixels now; `name` keeps the file apart from others.
    std::unique_ptr<Picture> shot(const std::string& name, std::optional<std::int64_t> of = std::nullopt) {
        // Settling first lets pending layout and drawing finish, so the file shows the state the
        // test just set up.
        settle(process);
        std::string path = (dir / (name + ".png")).string();
        // A window id in `of` captures another window, such as the open-panel chooser; without it
        // the main window is used.
        Value r = ok(process.request("ui.screenshot", {{"window", of.value_or(window)}, {"path", path}}));
        auto picture = std::make_unique<Picture>(path);
        EXPECT_TRUE(picture->ok());
        EXPECT_EQ(num(r["width"]), picture->width());
        // menuBar is recomputed only from main-window shots, because another window's height says
        // nothing about the main one; for example a 622-pixel picture over a 600-point content
        // height gives 22.
        if (!of) {
            Value w = ok(process.request("ui.windows")).asArray()[0];
            menuBar = picture->height() - num(w["contentSize"]["height"]);
        }
        return picture;
    }

    // A box of the root view's top-left coordinates, in the window's pixels.
    Box box(double x, double y, double width, double height) const {
        // Shifts y down by menuBar, so a box is only right after at least one shot of the main
        // window; before that menuBar is 0.
        return Box{static_cast<int>(x), static_cast<int>(y + menuBar), static_cast<int>(width), static_cast<int>(height)};
    }
};

TEST(DrawingE2E, ScreenshotsShowTheCheckBoxTickAndFollowTheAppearance) {
    Host h;
    auto& host = h.process;
    mount(host, "MacCheckbox", {{"label", "Checked"}, {"value", true}}, frame(20, 20, 160, 22));
    mount(host, "MacCheckbox", {{"label", "Unchecked"}, {"value", false}}, frame(20, 60, 160, 22));
    auto light = h.shot("light");
    // Inside the box: the accent fill with a tick, or nothing but the box's own colour.
    Box checked = h.box(25, 25, 8, 8), unchecked = h.box(25, 65, 8, 8);
    // The colour at the box's top-left corner is passed to inkIn as the reference for the checked
    // box.
    std::uint32_t fill = light->at(checked.x, checked.y);
    EXPECT_GT(inkIn(*light, checked, fill), 4) << "a tick";
    EXPECT_EQ(inkIn(*light, unchecked, light->at(unchecked.x, unchecked.y)), 0) << "no tick";
    // The pixel 2 in from the bottom-right corner is read as the window background: bright in the
    // light appearance.
    EXPECT_GT(brightness(light->at(light->width() - 2, light->height() - 2)), 200);

    // The same state gives the same bytes.
    auto again = h.shot("again");
    // Both files are read whole as bytes, so any difference in encoding or a single pixel fails
    // the comparison.
    std::ifstream a(h.dir / "light.png", std::ios::binary), b(h.dir / "again.png", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));

    ok(host.request("sys.appearance", {{"style", "Dark"}}));
    auto dark = h.shot("dark");
    // After the switch to Dark the same background pixel must fall below 80, while the tick must
    // still show.
    EXPECT_LT(brightness(dark->at(dark->width() - 2, dark->height() - 2)), 80);
    EXPECT_GT(inkIn(*dark, checked, dark->at(checked.x, checked.y)), 4) << "the tick in the dark too";
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(DrawingE2E, AComboBoxListOpensFromItsArrowAndPicksAsTheUserDoes) {
    Host h;
    auto& host = h.process;
    auto tag = mount(host, "MacComboBox",
                     {{"options", Array{option("Alpha", "a"), option("Beta", "b"), option("Gamma", "g")}},
                      {"onChange", true}},
                     frame(20, 20, 200, 26));
    auto closed = h.shot("closed");
    // The region starts at y 52, six points under the field's bottom edge at 46, where an open
    // list would hang.
    Box under = h.box(20, 52, 200, 60);
    // The reference colour is sampled from the closed shot in the middle of that region, so later
    // shots are measured against the plain background.
    std::uint32_t background = closed->at(under.x + 100, under.y + 30);
    EXPECT_EQ(inkIn(*closed, under, background), 0);

    // x 190 of a 200-wide field hits its right end, where the arrow is; y 13 is half the 26-point
    // height.
    ok(host.request("ui.click", {{"tag", tag}, {"x", 190}, {"y", 13}}));
    auto open = h.shot("open");
    EXPECT_GT(inkIn(*open, under, background), 200) << "the list under the field";

    // Marking before the keys limits the checked events to those this selection produces.
    std::size_t from = mark(host);
    ok(host.request("ui.key", {{"key", "Down"}}));
    ok(host.request("ui.key", {{"key", "Down"}}));
    // Two Downs then Return must end on Beta (value "b"), the second option, as the checks below
    // require.
    ok(host.request("ui.key", {{"key", "Return"}}));
    settle(host);
    auto events = viewEventsSince(host, from, tag);
    // ASSERT stops the test here so events[0] is never read from an empty list.
    ASSERT_EQ(names(events), std::vector<std::string>{"onChange"});
    EXPECT_EQ(events[0].body, Value(Dictionary{{"value", "b"}}));
    EXPECT_EQ(view(host, tag)["text"], Value("Beta"));
    auto after = h.shot("after");
    EXPECT_EQ(inkIn(*after, under, background), 0) << "the list closed";
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(DrawingE2E, ASelectShowsItsChoiceAndOpensItsMenuOnAPress) {
    Host h;
    auto& host = h.process;
    auto tag = mount(host, "MacSelect",
                     {{"options", Array{option("Planner", "p"), option("Reviewer", "r")}},
                      {"placeholder", "Choose…"},
                      {"onChange", true}},
                     frame(20, 20, 200, 26));
    // Counts ink in the title area against the colour at its top-right corner, taken as the face's
    // background.
    auto face = [&](const Picture& p) {
        Box title = h.box(30, 24, 120, 18);
        return inkIn(p, title, p.at(title.x + title.width - 1, title.y));
    };
    auto placeholder = h.shot("placeholder");
    EXPECT_GT(face(*placeholder), 10) << "the placeholder in the face";

    ok(host.request("ui.click", {{"tag", tag}}));
    auto open = h.shot("open");
    // The menu covers the button and hangs below it.
    Box below = h.box(30, 56, 150, 30);
    // The band starts at y 56, ten points under the button's bottom, and is compared with the
    // placeholder shot taken before the menu opened.
    EXPECT_GT(inkIn(*open, below, placeholder->at(below.x, below.y)), 50);

    std::size_t from = mark(host);
    ok(host.request("ui.key", {{"key", "Down"}}));
    ok(host.request("ui.key", {{"key", "Down"}}));
    ok(host.request("ui.key", {{"key", "Return"}}));
    settle(host);
    auto events = viewEventsSince(host, from, tag);
    ASSERT_EQ(names(events), std::vector<std::string>{"onChange"});
    EXPECT_EQ(events[0].body, Value(Dictionary{{"value", "r"}}));
    EXPECT_EQ(view(host, tag)["faceTitle"], Value("Reviewer"));
    auto chosen = h.shot("chosen");
    EXPECT_EQ(inkIn(*chosen, below, placeholder->at(below.x, below.y)), 0) << "the menu closed";
    // The chosen title only has to carry at least half the placeholder's ink, since the two
    // strings differ in length.
    EXPECT_GT(face(*chosen), face(*placeholder) / 2);
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(DrawingE2E, TheWheelScrollsAScrollViewAndItsKnobFollows) {
    Host h;
    auto& host = h.process;
    auto tag = mount(host, "ScrollView", {{"contentHeight", 1200}, {"showsVerticalScrollIndicator", true}},
                     frame(20, 20, 200, 300));
    // Scans a one-pixel column 8 points in from the scroll view's right edge, top to bottom, and
    // returns the first pixel darker than 200 relative to the lane's top, or -1 if none is.
    auto knobTop = [&](const Picture& p) {
        Box lane = h.box(20 + 200 - 8, 20, 1, 300);
        for (int y = lane.y; y < lane.y + lane.height; ++y)
            if (brightness(p.at(lane.x, y)) < 200) return y - lane.y;
        return -1;
    };
    EXPECT_EQ(knobTop(*h.shot("top")), 0);
    ok(host.request("ui.scroll", {{"tag", tag}, {"deltaY", 450}}));
    EXPECT_EQ(num(view(host, tag)["contentOffsetY"]), 450);
    // A 75-point knob (300 of 1200) half way down a 300-point track.
    EXPECT_NEAR(knobTop(*h.shot("middle")), 112, 2);
    ok(host.request("ui.scroll", {{"tag", tag}, {"deltaY", 5000}}));
    // 5000 is clamped to the largest offset, contentHeight 1200 minus the 300-point frame, which
    // is 900.
    EXPECT_EQ(num(view(host, tag)["contentOffsetY"]), 900) << "kept within the document";
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(DrawingE2E, TheOpenPanelShowsAChooserThatTheKeyboardDrives) {
    Host h;
    auto& host = h.process;
    // HOME is the temporary folder, so the chooser lists this folder, a text file the png-only
    // filter refuses, and the png it accepts.
    fs::create_directory(h.dir / "photos");
    std::ofstream(h.dir / "notes.txt") << "n";
    std::ofstream(h.dir / "picture.png") << "png";
    // Sent without waiting: the response only arrives once the chooser is answered, through
    // awaitResponse below.
    std::int64_t call = sendPromiseCall(host, "MacAttachmentPicker", "pick", Array{Dictionary{{"allowedExtensions", Array{"png"}}}});
    settle(host);
    auto panels = ok(host.request("ui.openPanels")).asArray();
    ASSERT_EQ(panels.size(), 1u);
    ASSERT_TRUE(panels[0]["window"].isInt());
    std::int64_t chooser = panels[0]["window"].asInt();
    // The chooser is not one of the application's windows.
    EXPECT_EQ(ok(host.request("ui.windows")).asArray().size(), 1u);

    // Passing the chooser's id leaves menuBar untouched, so coordinates below are raw pixels of
    // the chooser.
    auto picture = h.shot("chooser", chooser);
    EXPECT_GT(picture->width(), 300);
    // Rows under the path field: "..", photos, notes.txt (greyed), picture.png.
    auto darkest = [&](int row) {
        int top = 46 + row * 22;  // the list starts under the path field
        int d = 255;
        for (int y = top + 4; y < top + 18; ++y)
            for (int x = 50; x < 120; ++x) d = std::min(d, brightness(picture->at(x, y)));
        return d;
    };
    // The refused notes.txt row must be more than 60 brighter at its darkest than the picture.png
    // row.
    EXPECT_GT(darkest(2), darkest(3) + 60) << "the refused entry is greyed";
    EXPECT_LT(darkest(2), 235) << "but drawn";

    // Down moves past the refused entry to picture.png; Return chooses it.
    ok(host.request("ui.key", {{"panel", panels[0]["id"]}, {"key", "Down"}}));
    ok(host.request("ui.key", {{"panel", panels[0]["id"]}, {"key", "Return"}}));
    Value outcome = ok(awaitResponse(host, call));
    EXPECT_EQ(outcome["resolved"]["filename"], Value("picture.png"));
    EXPECT_TRUE(ok(host.request("ui.openPanels")).asArray().empty());
    // Once chosen, the chooser is gone: screenshotting its id fails with not_found.
    EXPECT_EQ(errorCode(host.request("ui.screenshot", {{"window", chooser}})), "not_found");
    EXPECT_EQ(host.closeAndWait(), 0);
}

}  // namespace
