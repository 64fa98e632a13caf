// The host on a real X display (Xvfb), driven by real input through XTEST: what a person
// does with pointer and keyboard reaches the model, and the screen shows what the model draws.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "e2e/e2e_support.h"
#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/menu_view.h"
#include "x_session.h"

using namespace vlm::e2e;
using vlm::x11test::Pixels;
using vlm::x11test::WindowInfo;
using vlm::x11test::XClient;
using vlm::x11test::Xvfb;

namespace {

constexpr std::uint32_t kControlL = 0xffe3, kShiftL = 0xffe1, kTab = 0xff09, kBackSpace = 0xff08;

// One display for the whole suite: a host per test starts on it.
Xvfb* display = nullptr;

class X11Host : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (Xvfb::available()) display = new Xvfb(1280, 900);
    }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }

    void SetUp() override {
        if (!display || !display->running()) GTEST_SKIP() << "Xvfb is not installed";
        auto env = cleanEnvironment();
        env["DISPLAY"] = display->displayName();
        host = std::make_unique<HostProcess>(std::vector<std::string>{"--display=x11"}, env);
        host->waitFor("ready");
        x = std::make_unique<XClient>(display->displayName());
        ASSERT_TRUE(x->ok());
        Value windows = ok(host->request("ui.windows"));
        ASSERT_FALSE(windows.asArray().empty());
        const Value& main = windows.asArray().front();
        mainTitle = main["title"].asString();
        contentHeight = num(main["contentSize"]["height"]);
        ASSERT_TRUE(eventually([&] { return x->windowTitled(mainTitle).has_value(); })) << "no X window for the main window";
        // Keys typed by the tests go where X's focus is.
        ASSERT_TRUE(eventually([&] { return focusedWindow() == mainWindow().id; })) << "the main window has no focus";
    }
    void TearDown() override {
        if (host) host->closeAndWait();
    }

    // Settles the host until the condition holds (X input reaches it on its own thread), for
    // as long as a loaded machine may need.
    bool eventually(const std::function<bool()>& condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            settle(*host);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // An open menu or list is on the screen, drawn as the host draws it: only then is it
    // clicked.
    bool menuDrawn() { return !x->popups().empty() && pixelsDifferingFromScreenshot(mainTitle) == 0; }

    // The window manager opens the settings window only while the JavaScript side listens to it.
    void listenToWindowManager() {
        ok(host->request("js.listen", {{"module", "DesktopWindowManager"}, {"event", "globalSettingsChanged"}}));
    }

    WindowInfo mainWindow() { return *x->windowTitled(mainTitle); }
    xcb_window_t focusedWindow() {
        auto* reply = xcb_get_input_focus_reply(x->connection(), xcb_get_input_focus(x->connection()), nullptr);
        xcb_window_t focus = reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
        std::free(reply);
        return focus;
    }
    // The screen point of a point of a view mounted in the main window's root view.
    std::pair<int, int> screenPoint(double viewX, double viewY) {
        WindowInfo w = mainWindow();
        int bar = w.height - static_cast<int>(contentHeight);  // the menu bar above the content
        return {w.x + static_cast<int>(viewX), w.y + bar + static_cast<int>(viewY)};
    }
    void clickAt(double viewX, double viewY) {
        auto [sx, sy] = screenPoint(viewX, viewY);
        x->click(sx, sy);
    }

    // The X screen shows exactly what the host's screenshot of the window shows.
    void expectScreenMatchesScreenshot(const std::string& title) {
        settle(*host);
        EXPECT_EQ(pixelsDifferingFromScreenshot(title), 0) << "pixels differ between the X window and ui.screenshot";
    }

    // How many pixels of the X window differ from the host's screenshot of it; -1 when there
    // is no such window or the two differ in size.
    int pixelsDifferingFromScreenshot(const std::string& title) {
        auto w = x->windowTitled(title);
        if (!w) return -1;
        std::int64_t id = -1;
        for (const auto& m : ok(host->request("ui.windows")).asArray())
            if (m["title"] == Value(title)) id = m["id"].asInt();
        std::string path = host->configDir() + "/screenshot.png";
        ok(host->request("ui.screenshot", {{"window", id}, {"path", path}}));
        cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
        int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS || width != w->width || height != w->height) {
            cairo_surface_destroy(image);
            return -1;
        }
        Pixels screen = x->grab(w->x, w->y, std::min(width, w->width), std::min(height, w->height));
        const unsigned char* data = cairo_image_surface_get_data(image);
        int stride = cairo_image_surface_get_stride(image);
        int differing = 0;
        for (int y = 0; y < screen.height; ++y)
            for (int px = 0; px < screen.width; ++px) {
                std::uint32_t model;
                std::memcpy(&model, data + y * stride + px * 4, 4);
                if ((model & 0xffffff) != screen.at(px, y)) ++differing;
            }
        cairo_surface_destroy(image);
        return differing;
    }

    std::unique_ptr<HostProcess> host;
    std::unique_ptr<XClient> x;
    std::string mainTitle;
    double contentHeight = 0;
};

TEST_F(X11Host, TheMainWindowIsOnTheScreenAsTheModelDrawsIt) {
    Value display = ok(host->request("ui.display"));
    EXPECT_EQ(display["mode"], Value("x11"));
    EXPECT_EQ(num(display["screen"]["width"]), 1280);
    EXPECT_EQ(num(display["screen"]["height"]), 900);

    WindowInfo w = mainWindow();
    EXPECT_EQ(x->property(w.id, "WM_CLASS"), std::string("velmora-desktop\0velmora-desktop\0", 32));
    EXPECT_GT(x->property(w.id, "_NET_WM_ICON").size(), 16u * 16u * 4u);
    EXPECT_EQ(w.height, static_cast<int>(contentHeight) + 24) << "content and menu bar";
    expectScreenMatchesScreenshot(mainTitle);
}

TEST_F(X11Host, AClickTicksTheCheckbox) {
    auto tag = mount(*host, "MacCheckbox", {{"label", "Remember me"}, {"onChange", true}}, frame(20, 20, 160, 22));
    std::size_t from = mark(*host);
    clickAt(30, 31);
    ASSERT_TRUE(eventually([&] { return view(*host, tag)["state"] == Value("on"); }));
    EXPECT_EQ(names(viewEventsSince(*host, from, tag)), std::vector<std::string>{"onChange"});
    expectScreenMatchesScreenshot(mainTitle);
}

TEST_F(X11Host, TypingEditsTheTextInputAndShiftTabLeavesIt) {
    auto input = mount(*host, "VLMMacTextView", {{"placeholder", "Write…"}}, frame(20, 20, 320, 80));
    mount(*host, "MacComboBox", {{"placeholder", "Connection"}}, frame(20, 120, 200, 26));
    clickAt(60, 40);
    ASSERT_TRUE(eventually([&] { return view(*host, input)["textViewFirstResponder"] == Value(true); }));
    x->type("Hello X");
    x->key(kBackSpace);
    x->type("Y!");
    ASSERT_TRUE(eventually([&] { return view(*host, input)["text"] == Value("Hello Y!"); }))
        << json(view(*host, input));
    expectScreenMatchesScreenshot(mainTitle);

    x->key(kTab, {kShiftL});
    ASSERT_TRUE(eventually([&] { return view(*host, input)["textViewFirstResponder"] == Value(false); }));
    EXPECT_EQ(view(*host, input)["text"], Value("Hello Y!")) << "Shift-Tab inserts nothing";
}

TEST_F(X11Host, AMenuItemIsChosenWithThePointerAndWithItsKey) {
    auto settingsOpen = [&] {
        for (const auto& w : ok(host->request("ui.windows")).asArray())
            if (w["title"] == Value("Settings")) return w["id"].asInt();
        return std::int64_t{-1};
    };
    listenToWindowManager();
    // The first title of the menu bar opens the application menu; its first item is "Settings…".
    WindowInfo w = mainWindow();
    x->click(w.x + 20, w.y + 12);
    ASSERT_TRUE(eventually([&] { return menuDrawn(); })) << "no menu drawn on the screen";
    WindowInfo menu = x->popups().back();
    using vlm::appkit::MenuView;
    int rowY = static_cast<int>(vlm::appkit::style::kPopupShadow + MenuView::kPadding + MenuView::kRowHeight / 2);
    x->click(menu.x + 40, menu.y + rowY);
    ASSERT_TRUE(eventually([&] { return settingsOpen() >= 0; }));
    EXPECT_TRUE(x->popups().empty()) << "choosing closes the menu";

    ok(host->request("ui.window.close", {{"window", settingsOpen()}}));
    ASSERT_TRUE(eventually([&] { return settingsOpen() < 0; }));
    ok(host->request("ui.window.makeKey", {{"window", ok(host->request("ui.windows")).asArray().front()["id"]}}));
    // The keys go where X's focus is: only once the host's focus request has been served.
    ASSERT_TRUE(eventually([&] { return focusedWindow() == mainWindow().id; })) << "the main window never got the focus";
    x->key(',', {kControlL});
    ASSERT_TRUE(eventually([&] { return settingsOpen() >= 0; })) << "Ctrl+, chooses Settings…";
}

TEST_F(X11Host, ASelectAndAComboBoxArePickedFromWithThePointer) {
    Array agents{option("Planner", "planner"), option("Reviewer", "reviewer"), option("Writer", "writer")};
    auto select = mount(*host, "MacSelect", {{"options", agents}, {"onChange", true}}, frame(20, 20, 200, 26));
    Array hosts{option("localhost", "local"), option("staging", "staging")};
    auto combo = mount(*host, "MacComboBox", {{"options", hosts}, {"placeholder", "Connection"}, {"onChange", true}},
                       frame(20, 80, 200, 26));
    // The centre of row `index` of the open popup.
    auto clickRow = [&](int index) {
        WindowInfo popup = x->popups().back();
        using vlm::appkit::MenuView;
        double y = vlm::appkit::style::kPopupShadow + MenuView::kPadding + MenuView::kRowHeight * (index + 0.5);
        x->click(popup.x + popup.width / 2, popup.y + static_cast<int>(y));
    };

    std::size_t from = mark(*host);
    clickAt(100, 33);
    ASSERT_TRUE(eventually([&] { return menuDrawn(); })) << "no menu drawn under the select";
    clickRow(2);
    ASSERT_TRUE(eventually([&] { return view(*host, select)["selectedIndex"] == Value(2); }));
    EXPECT_TRUE(eventually([&] { return x->popups().empty(); })) << "choosing closes the menu";
    auto chosen = viewEventsSince(*host, from, select);
    ASSERT_EQ(names(chosen), std::vector<std::string>{"onChange"});
    EXPECT_EQ(chosen[0].body["value"], Value("writer"));

    from = mark(*host);
    clickAt(210, 93);  // the combo box's button
    ASSERT_TRUE(eventually([&] { return menuDrawn(); })) << "no list drawn under the combo box";
    clickRow(1);
    ASSERT_TRUE(eventually([&] { return view(*host, combo)["text"] == Value("staging"); })) << json(view(*host, combo));
    auto picked = viewEventsSince(*host, from, combo);
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked.back().body["value"], Value("staging"));
    expectScreenMatchesScreenshot(mainTitle);
}

TEST_F(X11Host, APopoverStaysOverItsWindowWhenTheWindowIsRaised) {
    auto anchorTag = mount(*host, "View", {}, frame(200, 100, 120, 28));
    ok(host->request("js.call", {{"module", "DesktopWindowManager"},
                                 {"method", "openMessageLimitPopover"},
                                 {"args", Array{Dictionary{{"anchorTag", anchorTag}, {"width", 240}, {"height", 100}}}}}));
    ASSERT_TRUE(eventually([&] { return !x->popups().empty(); })) << "no popover on the screen";
    std::int64_t main = ok(host->request("ui.windows")).asArray().front()["id"].asInt();
    // Another window comes up over it, then the main window is raised again.
    ok(host->request("js.call", {{"module", "DesktopWindowManager"},
                                 {"method", "openConnectionEditor"},
                                 {"args", Array{Dictionary{{"name", "staging"}}}}}));
    ASSERT_TRUE(eventually([&] { return ok(host->request("ui.windows")).asArray().size() == 2; }));
    ok(host->request("ui.window.makeKey", {{"window", main}}));
    expectScreenMatchesScreenshot(mainTitle);
}

TEST_F(X11Host, TheWheelScrollsMountedRowsIntoReach) {
    auto scroll = mount(*host, "ScrollView", {{"contentHeight", 1200}, {"showsVerticalScrollIndicator", true}},
                        frame(20, 20, 280, 300));
    std::vector<std::int64_t> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(mount(*host, "MacCheckbox", {{"label", "Session " + std::to_string(i + 1)}},
                             frame(12, 12 + i * 30, 220, 22), scroll));
    // Three notches down (40 points each) over the list, then a click on the twelfth row.
    auto [sx, sy] = screenPoint(120, 120);
    for (int notch = 0; notch < 3; ++notch) x->click(sx, sy, 5);
    ASSERT_TRUE(eventually([&] { return num(view(*host, scroll)["contentOffsetY"]) == 120; }))
        << json(view(*host, scroll));
    clickAt(20 + 30, 20 + 12 + 11 * 30 + 11 - 120);
    ASSERT_TRUE(eventually([&] { return view(*host, rows[11])["state"] == Value("on"); }));
    EXPECT_EQ(view(*host, rows[0])["state"], Value("off"));
    expectScreenMatchesScreenshot(mainTitle);
}

TEST_F(X11Host, ADragOfTheHandleIsReported) {
    auto tag = mount(*host, "MacDragView", {{"onDragStart", true}, {"onDragMove", true}, {"onDragEnd", true}},
                     frame(300, 40, 8, 200));
    std::size_t from = mark(*host);
    auto [sx, sy] = screenPoint(304, 100);
    x->moveTo(sx, sy);
    x->press(1);
    for (int step = 1; step <= 3; ++step) x->moveTo(sx + 10 * step, sy);
    x->release(1);
    ASSERT_TRUE(eventually([&] {
        auto events = names(viewEventsSince(*host, from, tag));
        return !events.empty() && events.back() == "onDragEnd";
    }));
    auto events = viewEventsSince(*host, from, tag);
    EXPECT_EQ(events.front().name, "onDragStart");
    EXPECT_EQ(num(events.back().body["translationX"]), 30);
    EXPECT_EQ(num(events.back().body["translationY"]), 0);
}

TEST_F(X11Host, TheWindowManagersCloseRequestClosesTheWindow) {
    listenToWindowManager();
    ok(host->request("ui.menu.click", {{"path", Array{"Velmora", "Settings…"}}}));
    ASSERT_TRUE(eventually([&] { return x->windowTitled("Settings").has_value(); }));
    expectScreenMatchesScreenshot("Settings");
    x->sendDeleteWindow(x->windowTitled("Settings")->id);
    ASSERT_TRUE(eventually([&] {
        for (const auto& w : ok(host->request("ui.windows")).asArray())
            if (w["title"] == Value("Settings")) return false;
        return true;
    }));
    EXPECT_TRUE(eventually([&] { return !x->windowTitled("Settings"); })) << "its X window is gone";
}

TEST_F(X11Host, TextMovesThroughTheClipboardBothWays) {
    auto input = mount(*host, "VLMMacTextView", {}, frame(20, 20, 320, 80));
    clickAt(60, 40);
    x->type("copy me");
    ASSERT_TRUE(eventually([&] { return view(*host, input)["text"] == Value("copy me"); }));
    x->key('a', {kControlL});
    x->key('c', {kControlL});
    ASSERT_TRUE(eventually([&] { return ok(host->request("ui.clipboard.read"))["text"] == Value("copy me"); }));
    EXPECT_EQ(x->readClipboard(std::chrono::seconds(5)), std::optional<std::string>("copy me"));

    // Another application copies; Ctrl+V asks it and the text arrives in the input.
    x->ownClipboard("from outside ✓");
    x->key('a', {kControlL});
    x->key('v', {kControlL});
    EXPECT_TRUE(x->serveClipboard(std::chrono::seconds(20))) << "the host asked for the text";
    ASSERT_TRUE(eventually([&] { return view(*host, input)["text"] == Value("from outside ✓"); }))
        << json(view(*host, input));
}

// The keys of a desktop text view, pressed on a real keyboard: by lines as shown, pages,
// words and the ends of lines and of the text, with Shift extending the selection.
TEST_F(X11Host, TheTextInputEditsWithTheKeysOfADesktopTextView) {
    constexpr std::uint32_t kHome = 0xff50, kLeft = 0xff51, kUp = 0xff52, kRight = 0xff53, kDown = 0xff54,
                            kPageUp = 0xff55, kEnd = 0xff57, kDelete = 0xffff;
    struct Key {
        std::uint32_t keysym;
        std::vector<std::uint32_t> modifiers = {};
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Key> keys;  // from the end of the text
        std::int64_t location, length;
        std::string textAfter;  // empty: unchanged
    };
    const std::string words = "Hello, wonderful world";
    const std::string lines = "one\ntwo\nthree\nfour\nfive\nsix";
    const Case cases[] = {
        {"Ctrl+Home, Ctrl+Right twice", words, {{kHome, {kControlL}}, {kRight, {kControlL}}, {kRight, {kControlL}}}, 16, 0, ""},
        {"Shift+Ctrl+Left", words, {{kLeft, {kControlL, kShiftL}}}, 17, 5, ""},
        {"Ctrl+Backspace", words, {{kBackSpace, {kControlL}}}, 17, 0, "Hello, wonderful "},
        {"Ctrl+Delete", words, {{kHome, {kControlL}}, {kDelete, {kControlL}}}, 0, 0, ", wonderful world"},
        {"Up keeps the column", lines, {{kUp}, {kUp}, {kUp}}, 11, 0, ""},
        {"Down back again", lines, {{kUp}, {kUp}, {kDown}}, 22, 0, ""},
        {"Home, End, Shift+Home", lines, {{kUp}, {kHome}, {kEnd}, {kHome, {kShiftL}}}, 19, 4, ""},
        {"PageUp", lines, {{kPageUp}}, 6, 0, ""},
    };
    auto input = mount(*host, "VLMMacTextView", {}, frame(20, 20, 200, 60));
    clickAt(60, 40);
    ASSERT_TRUE(eventually([&] { return view(*host, input)["textViewFirstResponder"] == Value(true); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ok(host->request("js.command", {{"tag", input}, {"name", "setText"}, {"args", Array{c.text}}}));
        x->key(kEnd, {kControlL});
        for (const Key& k : c.keys) x->key(k.keysym, k.modifiers);
        Value expected = Dictionary{{"location", c.location}, {"length", c.length}};
        EXPECT_TRUE(eventually([&] { return view(*host, input)["selectedRange"] == expected; }))
            << json(view(*host, input));
        EXPECT_EQ(view(*host, input)["text"], Value(c.textAfter.empty() ? c.text : c.textAfter));
    }
}

}  // namespace
