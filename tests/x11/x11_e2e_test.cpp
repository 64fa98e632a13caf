// The host on a real X display (Xvfb), driven by real input through XTEST: what a person
// does with pointer and keyboard reaches the model, and the screen shows what the model draws.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <set>
#include <thread>

#include "e2e/e2e_support.h"
#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/application.h"
#include "platform/appkit/menu_bar.h"
#include "platform/appkit/menu_view.h"
#include "platform/appkit/text/font.h"
#include "platform/foundation/text_encoding.h"
#include "x_session.h"

using namespace vlm::e2e;
using vlm::x11test::Pixels;
using vlm::x11test::WindowInfo;
using vlm::x11test::XClient;
using vlm::x11test::Xvfb;

namespace {

// X keysyms handed to XClient::key and keyDown as keys and modifiers.
constexpr std::uint32_t kControlL = 0xffe3, kShiftL = 0xffe1, kTab = 0xff09, kBackSpace = 0xff08;

// One display for the whole suite: a host per test starts on it.
Xvfb* display = nullptr;

// The file-scope display pointer is shared by every test of the suite; each test gets a host and
// an XClient of its own. When Xvfb is not available the pointer stays null and SetUp skips the
// test.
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
        // The X client connects before startHost, because startHost waits on what it sees through
        // it.
        x = std::make_unique<XClient>(display->displayName());
        ASSERT_TRUE(x->ok());
        startHost();
    }
    // A host on the display (a running one is ended first), with extra environment variables.
    void startHost(const std::map<std::string, std::string>& extra = {}) {
        // Ends a running host first, so at most one host is on the display at any time.
        if (host) host->closeAndWait();
        auto env = cleanEnvironment();
        env["DISPLAY"] = display->displayName();
        // Extra variables are set after DISPLAY and override the clean environment; for example,
        // the open-panel test sets HOME.
        for (const auto& [name, value] : extra) env[name] = value;
        host = std::make_unique<HostProcess>(std::vector<std::string>{"--display=x11"}, env);
        host->waitFor("ready");
        Value windows = ok(host->request("ui.windows"));
        ASSERT_FALSE(windows.asArray().empty());
        const Value& main = windows.asArray().front();
        mainTitle = main["title"].asString();
        contentHeight = num(main["contentSize"]["height"]);
        // contentHeight is read here because screenPoint derives the menu bar's height from it.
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
        // A 30 s wall-clock bound shared by all the settle calls and condition checks.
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
        // Without this subscription, the Settings menu item opens no window.
        ok(host->request("js.listen", {{"module", "DesktopWindowManager"}, {"event", "globalSettingsChanged"}}));
    }

    // Dereferences the optional without checking: the caller relies on the main window being on X,
    // which startHost waits for.
    WindowInfo mainWindow() { return *x->windowTitled(mainTitle); }
    // Returns None when the server gives no reply.
    xcb_window_t focusedWindow() {
        auto* reply = xcb_get_input_focus_reply(x->connection(), xcb_get_input_focus(x->connection()), nullptr);
        xcb_window_t focus = reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
        std::free(reply);
        return focus;
    }
    // The screen point of a point of a view mounted in the main window's root view.
    std::pair<int, int> screenPoint(double viewX, double viewY) {
        WindowInfo w = mainWindow();
        // The X window is content plus bar, so the bar is the difference. Example: height 624 and
        // contentHeight 600 give a bar of 24. A window at (100, 50) then maps view point (30, 31)
        // to screen (130, 105).
        int bar = w.height - static_cast<int>(contentHeight);  // the menu bar above the content
        return {w.x + static_cast<int>(viewX), w.y + bar + static_cast<int>(viewY)};
    }
    void clickAt(double viewX, double viewY) {
        auto [sx, sy] = screenPoint(viewX, viewY);
        x->click(sx, sy);
    }

    // The X screen shows exactly what the host's screenshot of the window shows.
    void expectScreenMatchesScreenshot(const std::string& title) {
        // Settles first so the host's pending drawing is done before both pictures are taken.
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
        // A failed load or any size mismatch gives -1, which is never 0. The comparing EXPECT then
        // fails, and menuDrawn stays false.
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
                // Cairo stores each ARGB32 pixel as one native-endian 32-bit word with alpha on
                // top. memcpy reads that word, and the mask drops alpha before it is compared with
                // the grabbed pixel.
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
    // The screen the host reports is Xvfb's 1280 x 900.
    EXPECT_EQ(num(display["screen"]["width"]), 1280);
    EXPECT_EQ(num(display["screen"]["height"]), 900);

    WindowInfo w = mainWindow();
    // WM_CLASS holds two NUL-terminated strings, the instance name and then the class. The
    // explicit length of 32 keeps both NULs in the std::string.
    EXPECT_EQ(x->property(w.id, "WM_CLASS"), std::string("velmora-desktop\0velmora-desktop\0", 32));
    // More than 16 * 16 * 4 = 1024 bytes of _NET_WM_ICON, so the icon holds more than one 16x16
    // image's worth of pixels.
    EXPECT_GT(x->property(w.id, "_NET_WM_ICON").size(), 16u * 16u * 4u);
    EXPECT_EQ(w.height, static_cast<int>(contentHeight) + 24) << "content and menu bar";
    expectScreenMatchesScreenshot(mainTitle);
}

TEST_F(X11Host, AClickTicksTheCheckbox) {
    auto tag = mount(*host, "MacCheckbox", {{"label", "Remember me"}, {"onChange", true}}, frame(20, 20, 160, 22));
    std::size_t from = mark(*host);
    // The box spans 20..180 by 20..42, so (30, 31) is 10 points in from its left edge at its
    // vertical middle.
    clickAt(30, 31);
    ASSERT_TRUE(eventually([&] { return view(*host, tag)["state"] == Value("on"); }));
    // The click produces exactly one onChange, not one for the press and one for the release.
    EXPECT_EQ(names(viewEventsSince(*host, from, tag)), std::vector<std::string>{"onChange"});
    expectScreenMatchesScreenshot(mainTitle);
}

TEST_F(X11Host, TypingEditsTheTextInputAndShiftTabLeavesIt) {
    auto input = mount(*host, "VLMMacTextView", {{"placeholder", "Write…"}}, frame(20, 20, 320, 80));
    // A second view is mounted so that Shift+Tab has somewhere to move the focus.
    mount(*host, "MacComboBox", {{"placeholder", "Connection"}}, frame(20, 120, 200, 26));
    clickAt(60, 40);
    ASSERT_TRUE(eventually([&] { return view(*host, input)["textViewFirstResponder"] == Value(true); }));
    x->type("Hello X");
    x->key(kBackSpace);
    // "Hello X", then a BackSpace that removes the X, then "Y!", gives "Hello Y!".
    x->type("Y!");
    ASSERT_TRUE(eventually([&] { return view(*host, input)["text"] == Value("Hello Y!"); }))
        << json(view(*host, input));
    expectScreenMatchesScreenshot(mainTitle);

    x->key(kTab, {kShiftL});
    ASSERT_TRUE(eventually([&] { return view(*host, input)["textViewFirstResponder"] == Value(false); }));
    EXPECT_EQ(view(*host, input)["text"], Value("Hello Y!")) << "Shift-Tab inserts nothing";
}

TEST_F(X11Host, AMenuItemIsChosenWithThePointerAndWithItsKey) {
    // Returns the Settings window's id, or -1 while no window has that title.
    auto settingsOpen = [&] {
        for (const auto& w : ok(host->request("ui.windows")).asArray())
            if (w["title"] == Value("Settings")) return w["id"].asInt();
        return std::int64_t{-1};
    };
    listenToWindowManager();
    // The first title of the menu bar opens the application menu; its first item is "Settings…".
    WindowInfo w = mainWindow();
    // (20, 12) from the X window's corner lies in the first title of the 24-pixel menu bar.
    x->click(w.x + 20, w.y + 12);
    ASSERT_TRUE(eventually([&] { return menuDrawn(); })) << "no menu drawn on the screen";
    WindowInfo menu = x->popups().back();
    using vlm::appkit::MenuView;
    // The middle of the first row, measured from the popup's top: the shadow, then the padding,
    // then half a row.
    int rowY = static_cast<int>(vlm::appkit::style::kPopupShadow + MenuView::kPadding + MenuView::kRowHeight / 2);
    x->click(menu.x + 40, menu.y + rowY);
    ASSERT_TRUE(eventually([&] { return settingsOpen() >= 0; }));
    EXPECT_TRUE(x->popups().empty()) << "choosing closes the menu";

    ok(host->request("ui.window.close", {{"window", settingsOpen()}}));
    ASSERT_TRUE(eventually([&] { return settingsOpen() < 0; }));
    // Settings was key, so the main window is made key again before a key is sent.
    ok(host->request("ui.window.makeKey", {{"window", ok(host->request("ui.windows")).asArray().front()["id"]}}));
    // The keys go where X's focus is: only once the host's focus request has been served.
    ASSERT_TRUE(eventually([&] { return focusedWindow() == mainWindow().id; })) << "the main window never got the focus";
    // The Ctrl+, shortcut has to open Settings again without the menu.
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
        // The newest popup is the open one. For index 2, y is the shadow plus the padding plus 2.5
        // rows.
        WindowInfo popup = x->popups().back();
        using vlm::appkit::MenuView;
        double y = vlm::appkit::style::kPopupShadow + MenuView::kPadding + MenuView::kRowHeight * (index + 0.5);
        x->click(popup.x + popup.width / 2, popup.y + static_cast<int>(y));
    };

    std::size_t from = mark(*host);
    // The select's centre: 20 + 200 / 2 = 120 would be its middle, but 100 is also inside it, and
    // 20 + 26 / 2 = 33.
    clickAt(100, 33);
    ASSERT_TRUE(eventually([&] { return menuDrawn(); })) << "no menu drawn under the select";
    clickRow(2);
    ASSERT_TRUE(eventually([&] { return view(*host, select)["selectedIndex"] == Value(2); }));
    EXPECT_TRUE(eventually([&] { return x->popups().empty(); })) << "choosing closes the menu";
    auto chosen = viewEventsSince(*host, from, select);
    ASSERT_EQ(names(chosen), std::vector<std::string>{"onChange"});
    EXPECT_EQ(chosen[0].body["value"], Value("writer"));

    from = mark(*host);
    // 10 points inside the right end of the combo box (20..220) and at its vertical middle, 80 +
    // 13 = 93.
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
    // The connection editor opened over the main window; the raise that follows has to bring the
    // popover back above it.
    ASSERT_TRUE(eventually([&] { return ok(host->request("ui.windows")).asArray().size() == 2; }));
    ok(host->request("ui.window.makeKey", {{"window", main}}));
    // The grab reads the screen, so any part of the editor left over the main window or its
    // popover makes pixels differ from the host's picture.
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
    // Button 5 is X's wheel-down. Three notches of 40 points each give the offset of 120 that is
    // awaited next.
    for (int notch = 0; notch < 3; ++notch) x->click(sx, sy, 5);
    ASSERT_TRUE(eventually([&] { return num(view(*host, scroll)["contentOffsetY"]) == 120; }))
        << json(view(*host, scroll));
    // Row 11's top is 12 + 11 * 30 = 342 in the scroll content, and its middle is 342 + 11 = 353.
    // Adding the scroll view's y of 20 and subtracting the 120 offset gives 253; x is 20 + 30.
    clickAt(20 + 30, 20 + 12 + 11 * 30 + 11 - 120);
    ASSERT_TRUE(eventually([&] { return view(*host, rows[11])["state"] == Value("on"); }));
    // Row 0 now sits scrolled out of view, and it stays off.
    EXPECT_EQ(view(*host, rows[0])["state"], Value("off"));
    expectScreenMatchesScreenshot(mainTitle);
}

TEST_F(X11Host, ADragOfTheHandleIsReported) {
    auto tag = mount(*host, "MacDragView", {{"onDragStart", true}, {"onDragMove", true}, {"onDragEnd", true}},
                     frame(300, 40, 8, 200));
    std::size_t from = mark(*host);
    // The middle of the 8-point-wide handle (300..308), 60 points down it.
    auto [sx, sy] = screenPoint(304, 100);
    x->moveTo(sx, sy);
    x->press(1);
    // Three moves of 10 points to the right, so the end event reports translationX 30 and
    // translationY 0.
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
    // The close comes through the X window, not through a host request. Both the host's list and X
    // must then lose the window.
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
    // Ctrl+A selects the text so that Ctrl+C copies all of it.
    x->key('a', {kControlL});
    x->key('c', {kControlL});
    ASSERT_TRUE(eventually([&] { return ok(host->request("ui.clipboard.read"))["text"] == Value("copy me"); }));
    // Another X client reads the same text, so the copy reached X's CLIPBOARD and not only the
    // host's own record.
    EXPECT_EQ(x->readClipboard(std::chrono::seconds(5)), std::optional<std::string>("copy me"));

    // Another application copies; Ctrl+V asks it and the text arrives in the input.
    x->ownClipboard("from outside ✓");
    // Select all again, so the pasted text replaces "copy me" rather than joining it.
    x->key('a', {kControlL});
    x->key('v', {kControlL});
    // serveClipboard answers the host's request for the owned text; it returns false if no request
    // comes within 20 s.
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
        // Keys are pressed from the end of the text, because each case begins with Ctrl+End.
        std::vector<Key> keys;  // from the end of the text
        std::int64_t location, length;
        std::string textAfter;  // empty: unchanged
    };
    const std::string words = "Hello, wonderful world";
    const std::string lines = "one\ntwo\nthree\nfour\nfive\nsix";
    // Traced on the texts above. Ctrl+Home then two Ctrl+Right stop after "Hello" (5) and after
    // "wonderful" (16). Shift+Ctrl+Left from 22 selects "world", 17..22. In lines, the end is 27,
    // column 3 of "six"; Up reaches 22, 17 and then 11, column 3 each time. Home, End and
    // Shift+Home on "five" give 19, 23 and then 19 with length 4.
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
        // Text is set through a command, not typed, so each case starts from a known text.
        ok(host->request("js.command", {{"tag", input}, {"name", "setText"}, {"args", Array{c.text}}}));
        // Ctrl+End puts the caret at the end of the text before the case's keys.
        x->key(kEnd, {kControlL});
        for (const Key& k : c.keys) x->key(k.keysym, k.modifiers);
        // Both at once: a selection on the way may equal the last one (Ctrl+Home before
        // Ctrl+Delete), and the keys reach the host on their own time.
        Value expected = Dictionary{{"location", c.location}, {"length", c.length}};
        // An empty textAfter stands for "unchanged", so the case's starting text is expected
        // again.
        Value text(c.textAfter.empty() ? c.text : c.textAfter);
        EXPECT_TRUE(eventually([&] {
            Value state = view(*host, input);
            return state["selectedRange"] == expected && state["text"] == text;
        })) << json(view(*host, input));
    }
}

// Where a part of a text input's text is drawn, in the main window's content: the middle of
// the first occurrence of `part` (the input's text starts at its inset of 8; one line per
// paragraph).
std::pair<double, double> partOfText(double inputX, double inputY, const std::u16string& text, std::u16string_view part) {
    auto font = vlm::appkit::Font::systemFontOfSize(13);
    // The first occurrence only: a part that appears twice is always located at its first place.
    std::size_t at = text.find(part);
    std::size_t lineStart = text.rfind(u'\n', at);
    lineStart = lineStart == std::u16string::npos ? 0 : lineStart + 1;
    int line = 0;
    for (std::size_t i = 0; i < lineStart; ++i) line += text[i] == u'\n';
    // The input's inset of 8, plus the width of the line's text before the part, plus half the
    // part's width: the middle of the part.
    double x = inputX + 8 + font->widthOfString(std::u16string_view(text).substr(lineStart, at - lineStart)) +
               font->widthOfString(part) / 2;
    // The middle of line `line`, each line one lineHeight tall below the inset of 8.
    return {x, inputY + 8 + (line + 0.5) * font->lineHeight()};
}

// The pointer of a desktop text view: a second click selects a word, a third the paragraph,
// Shift+click extends; what is selected becomes PRIMARY and a middle click pastes PRIMARY;
// the pointer is an I-beam over the text; another window's key status dims the selection.
TEST_F(X11Host, TheTextInputSelectsWithThePointerAsOnTheDesktop) {
    const std::u16string text = u"Hello, wonderful world\nsecond paragraph here";
    auto input = mount(*host, "VLMMacTextView", {{"initialText", vlm::foundation::utf16ToUtf8(text)}}, frame(20, 20, 360, 80));
    auto clickOn = [&](std::u16string_view part, int times, bool shift = false) {
        auto [vx, vy] = partOfText(20, 20, text, part);
        auto [sx, sy] = screenPoint(vx, vy);
        // Shift is held around the clicks so that they arrive as Shift+click.
        if (shift) x->keyDown(kShiftL);
        for (int i = 0; i < times; ++i) x->click(sx, sy);
        if (shift) x->keyUp(kShiftL);
    };
    struct Case {
        const char* name;
        std::u16string_view first;
        int clicks;
        std::u16string_view shiftClick;  // then a Shift+click there, if given
        std::int64_t location, length;
    };
    // "wonder" lies inside "wonderful", 7..16, so a double-click selects 9 characters. A
    // triple-click selects the first paragraph, 22 characters plus its newline, 23. A click at the
    // middle of "wo" puts the caret at 8, and a Shift+click at the middle of "ld" extends the
    // selection to 21, a length of 13.
    const Case cases[] = {
        {"a double-click selects the word", u"wonder", 2, {}, 7, 9},
        {"a triple-click selects the paragraph", u"wonder", 3, {}, 0, 23},
        {"Shift+click extends the selection", u"wo", 1, u"ld", 8, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 500 ms between cases, so the clicks of one case are never counted as part of the
        // previous case's multi-click.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // clicks of two cases never count as one
        clickOn(c.first, c.clicks);
        if (!c.shiftClick.empty()) clickOn(c.shiftClick, 1, true);
        Value expected = Dictionary{{"location", c.location}, {"length", c.length}};
        EXPECT_TRUE(eventually([&] { return view(*host, input)["selectedRange"] == expected; }))
            << json(view(*host, input));
    }
    // The selection is PRIMARY for other applications.
    EXPECT_EQ(x->readClipboard(std::chrono::seconds(5), "PRIMARY"), std::optional<std::string>("onderful worl"));

    // The highlight ends at the last glyph of "world": the line's end keeps the background.
    auto [endX, lineY] = screenPoint(360, 20 + 8 + 7);
    const std::uint32_t background = x->grab(endX, lineY, 1, 1).at(0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    clickOn(u"world", 2);
    ASSERT_TRUE(eventually([&] {
        return view(*host, input)["selectedRange"] == Value(Dictionary{{"location", 17}, {"length", 5}});
    }));
    // The middle of "wor", only 2 points below the line's top, inside the highlight.
    auto [wordX, wordY] = screenPoint(partOfText(20, 20, text, u"wor").first, 20 + 8 + 2);
    expectScreenMatchesScreenshot(mainTitle);
    EXPECT_EQ(x->grab(endX, lineY, 1, 1).at(0, 0), background) << "nothing highlighted past the word";
    std::uint32_t active = x->grab(wordX, wordY, 1, 1).at(0, 0);
    EXPECT_NE(active, background);

    // The pointer over the text is an I-beam, over the menu bar an arrow.
    auto [inX, inY] = screenPoint(200, 70);
    x->moveTo(inX, inY);
    ASSERT_TRUE(eventually([&] { return view(*host, input)["cursor"] == Value("iBeam"); }));
    auto overText = x->cursorImage();
    WindowInfo w = mainWindow();
    // 10 pixels below the window's top, which is inside the 24-pixel menu bar.
    x->moveTo(w.x + w.width - 20, w.y + 10);
    EXPECT_TRUE(eventually([&] { return x->cursorImage() != overText; })) << "the X cursor changed between them";

    // Another window is key: the selection is drawn in the dimmed colour.
    listenToWindowManager();
    ok(host->request("ui.menu.click", {{"path", Array{"Velmora", "Settings…"}}}));
    ASSERT_TRUE(eventually([&] { return x->windowTitled("Settings").has_value(); }));
    // Waits for the highlight pixel to change once Settings is key.
    ASSERT_TRUE(eventually([&] { return x->grab(wordX, wordY, 1, 1).at(0, 0) != active; }));
    std::uint32_t dimmed = x->grab(wordX, wordY, 1, 1).at(0, 0);
    // Only red and blue are compared: a grey has equal channels.
    EXPECT_EQ(dimmed & 0xff, (dimmed >> 16) & 0xff) << "a grey";
    expectScreenMatchesScreenshot(mainTitle);
}

TEST_F(X11Host, AMiddleClickPastesWhatAnotherApplicationSelected) {
    auto input = mount(*host, "VLMMacTextView", {{"initialText", "one two"}}, frame(20, 20, 360, 80));
    // The test client owns PRIMARY with this text, so the host's middle-click paste has to ask it.
    x->ownClipboard("PRIMARY text ", "PRIMARY");
    // Just before the end of "one".
    auto font = vlm::appkit::Font::systemFontOfSize(13);
    // One point left of the end of "one", inside its last glyph, so the caret lands at 3, before
    // the space.
    auto [sx, sy] = screenPoint(20 + 8 + font->widthOfString(u"one") - 1, 20 + 8 + font->lineHeight() / 2);
    // The third argument is the button; 2 is the middle button.
    x->click(sx, sy, 2);
    EXPECT_TRUE(x->serveClipboard(std::chrono::seconds(20))) << "the host asked for PRIMARY";
    // The text is inserted at 3, which gives "one" + "PRIMARY text " + " two".
    EXPECT_TRUE(eventually([&] { return view(*host, input)["text"] == Value("onePRIMARY text  two"); }))
        << json(view(*host, input));
}

// A drag past the bottom of the box scrolls it on a timer while the pointer stays there.
TEST_F(X11Host, ADragPastTheEdgeScrollsTheText) {
    std::string lines;
    for (int i = 0; i < 60; ++i) lines += "line " + std::to_string(i) + "\n";
    auto input = mount(*host, "VLMMacTextView", {{"initialText", lines}}, frame(20, 20, 300, 100));
    settle(*host);
    auto [sx, sy] = screenPoint(60, 40);
    x->moveTo(sx, sy);
    x->press(1);
    // The box spans 20..120, and the press was at view y 40, so +100 puts the pointer at 140.
    x->moveTo(sx, sy + 100);  // 20 below the box
    // More than 150 points of scrolling shows the timer keeps scrolling while the pointer stays
    // still.
    EXPECT_TRUE(eventually([&] { return num(view(*host, input)["scrollOffsetY"]) > 150; }))
        << json(view(*host, input));
    x->moveTo(sx, sy);  // back inside: it stops
    settle(*host);
    double stopped = num(view(*host, input)["scrollOffsetY"]);
    // 300 ms with the pointer back inside must add no scrolling.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(num(view(*host, input)["scrollOffsetY"]), stopped);
    x->release(1);
    // The press and drag also selected text.
    EXPECT_GT(view(*host, input)["selectedRange"]["length"].asInt(), 0);
}

// The caret blinks on the screen while the person types, and pictures show it steadily.
TEST_F(X11Host, TheCaretBlinksOnTheScreenAndPicturesShowItSteady) {
    auto input = mount(*host, "VLMMacTextView", {}, frame(20, 20, 320, 80));
    clickAt(60, 40);
    ASSERT_TRUE(eventually([&] { return view(*host, input)["textViewFirstResponder"] == Value(true); }));
    x->type("Blink");
    ASSERT_TRUE(eventually([&] { return view(*host, input)["text"] == Value("Blink"); }));
    auto font = vlm::appkit::Font::systemFontOfSize(13);
    // About 2 points left of the end of "Blink", where the caret stands after typing.
    auto [cx, cy] = screenPoint(20 + 8 + font->widthOfString(u"Blink") - 2, 20 + 8);
    auto caretInk = [&] {
        Pixels p = x->grab(cx, cy + 3, 5, 8);
        int dark = 0;
        for (int yy = 0; yy < p.height; ++yy)
            for (int xx = 0; xx < p.width; ++xx) dark += (p.at(xx, yy) & 0xff) < 0x80;
        return dark;
    };
    std::set<int> seen;
    // Up to 30 samples 60 ms apart, about 1.8 s. The loop stops once two different ink counts,
    // caret shown and caret hidden, have been seen.
    for (int i = 0; i < 30 && seen.size() < 2; ++i) {
        seen.insert(caretInk());
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    EXPECT_EQ(seen.size(), 2u) << "the caret came and went";
    expectScreenMatchesScreenshot(mainTitle);
}

// Dead keys and compose sequences of the user's keyboard layout type one character.
TEST_F(X11Host, DeadKeysAndComposeTypeTheirCharacter) {
    auto setLayout = [&](const std::string& arguments) {
        std::string command = "setxkbmap -display " + display->displayName() + " " + arguments;
        // true only when setxkbmap exits with status 0.
        return std::system(command.c_str()) == 0;
    };
    if (!setLayout("us")) GTEST_SKIP() << "setxkbmap is not installed";
    // Its destructor puts the plain layout back even when an ASSERT ends the test early.
    struct Restore {
        std::function<bool(const std::string&)> set;
        ~Restore() { set("us -option"); }
    } restore{setLayout};
    auto input = mount(*host, "VLMMacTextView", {}, frame(20, 20, 320, 80));
    clickAt(60, 40);
    ASSERT_TRUE(eventually([&] { return view(*host, input)["textViewFirstResponder"] == Value(true); }));
    constexpr std::uint32_t kDeadAcute = 0xfe51, kDeadCircumflex = 0xfe52, kMultiKey = 0xff20, kQuoteDbl = 0x22;
    struct Case {
        const char* layout;  // setxkbmap's arguments
        std::vector<std::uint32_t> keys;
        const char* typed;
    };
    const Case cases[] = {
        {"de", {kDeadAcute, 'e'}, "\u00e9"},
        {"fr", {kDeadCircumflex, 'e'}, "\u00ea"},
        {"us -option compose:ralt", {kMultiKey, kQuoteDbl, 'o'}, "\u00f6"},
        {"de", {kDeadAcute, 'x'}, ""},  // no such sequence: nothing is typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        ok(host->request("js.command", {{"tag", input}, {"name", "setText"}, {"args", Array{""}}}));
        // The empty -option first clears options left by an earlier case, such as compose:ralt.
        ASSERT_TRUE(setLayout(std::string("-option \"\" ") + c.layout));
        // Waits for the host to pick up the new layout before keys are sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the host reads the new layout
        settle(*host);
        for (std::uint32_t k : c.keys) x->key(k);
        // A plain key after the sequence. In the last case, dead acute with x yields nothing, so
        // only "z" is expected.
        x->type("z");  // a plain key after the sequence types itself
        const std::string expected = std::string(c.typed) + "z";
        EXPECT_TRUE(eventually([&] { return view(*host, input)["text"] == Value(expected); }))
            << json(view(*host, input));
    }
}

// The combo box's field answers Ctrl+A and Ctrl+Z (and its Edit menu items are enabled).
TEST_F(X11Host, TheComboBoxFieldSelectsAllAndUndoesWithItsKeys) {
    auto combo = mount(*host, "MacComboBox", {{"placeholder", "Connection"}}, frame(20, 20, 240, 26));
    clickAt(60, 33);
    x->type("abc def");
    ASSERT_TRUE(eventually([&] { return view(*host, combo)["text"] == Value("abc def"); }));
    x->key('a', {kControlL});
    // Typing over the selection replaces all of "abc def" with "x".
    x->type("x");
    ASSERT_TRUE(eventually([&] { return view(*host, combo)["text"] == Value("x"); })) << "Ctrl+A selected it all";
    x->key('z', {kControlL});
    // One Ctrl+Z brings back the replaced text in a single step.
    EXPECT_TRUE(eventually([&] { return view(*host, combo)["text"] == Value("abc def"); })) << json(view(*host, combo));
    x->key('z', {kControlL, kShiftL});
    EXPECT_TRUE(eventually([&] { return view(*host, combo)["text"] == Value("x"); })) << "Ctrl+Shift+Z redoes";
}

// Text of the world's scripts on the screen: what the model draws (bidi, fallback fonts).
TEST_F(X11Host, MixedScriptsAndEmojiAreOnTheScreenAsTheModelDrawsThem) {
    mount(*host, "VLMMacTextView",
          {{"initialText", "Latin \u05E2\u05D1\u05E8\u05D9\u05EA \u0627\u0644\u0639\u0631\u0628\u064A\u0629\n"
                           "\u4E2D\u6587 \u65E5\u672C\u8A9E \uD55C\uAD6D\uC5B4 \U0001F600\U0001F44D\U0001F3FD"}},
          frame(20, 20, 360, 80));
    // Right-to-left text and glyphs from fallback fonts reach the screen as in the host's picture.
    expectScreenMatchesScreenshot(mainTitle);
    // The emoji's colours reach the screen (a colour font is installed by scripts/install-deps).
    auto [sx, sy] = screenPoint(20, 20);
    Pixels p = x->grab(sx, sy, 360, 80);
    int coloured = 0;
    for (int yy = 0; yy < p.height; ++yy)
        for (int xx = 0; xx < p.width; ++xx) {
            std::uint32_t c = p.at(xx, yy);
            int r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
            // A pixel counts as coloured when its channels differ by more than 80. A grey has
            // equal channels and a spread of 0.
            coloured += std::max({r, g, b}) - std::min({r, g, b}) > 80;
        }
    EXPECT_GT(coloured, 40) << "emoji drawn in colour";
}

// ---- menus, popovers and the open panel with a real pointer and keyboard ------------------

constexpr std::uint32_t kReturn = 0xff0d, kEscape = 0xff1b;

// The centre of row `index` of an open menu on the screen.
std::pair<int, int> menuRow(const WindowInfo& popup, double index) {
    using vlm::appkit::MenuView;
    // index may be fractional; 0 is the middle of the first row, measured from the popup's top.
    double y = vlm::appkit::style::kPopupShadow + MenuView::kPadding + MenuView::kRowHeight * (index + 0.5);
    return {popup.x + popup.width / 2, popup.y + static_cast<int>(y)};
}

TEST_F(X11Host, TheOpenPanelHasTheKeyboardWhileItIsUp) {
    char pattern[] = "/tmp/vlm-x11-home-XXXXXX";
    // mkdtemp replaces the X's with a unique name, and the host is restarted with that directory
    // as HOME.
    std::filesystem::path home = ::mkdtemp(pattern);
    std::filesystem::create_directory(home / "photos");
    // Each file's contents are its own name.
    for (const char* name : {"notes.txt", "paper.png", "picture.png"}) std::ofstream(home / name) << name;
    startHost({{"HOME", home.string()}});
    auto input = mount(*host, "VLMMacTextView", {}, frame(20, 20, 320, 80));
    clickAt(60, 40);
    ASSERT_TRUE(eventually([&] { return view(*host, input)["textViewFirstResponder"] == Value(true); }));
    Array pngOnly{Dictionary{{"allowedExtensions", Array{"png"}}}};
    auto chooser = [&] { return x->windowTitled("Open"); };

    struct Case {
        const char* name;
        std::function<void()> act;  // at the chooser, which has the keyboard
        Value resolved;
    };
    const Case cases[] = {
        {"first letters, then Return", [&] { x->type("pi"); x->key(kReturn); }, Value("picture.png")},
        {"a path typed from \"/\"", [&] { x->type((home / "paper.png").string()); x->key(kReturn); }, Value("paper.png")},
        {"Tab to the field, a name, Return", [&] {
             // Three Tabs from the list to the name field, as the case's title has it. Return in a
             // folder enters it, and Escape then cancels, which resolves with null.
             for (int i = 0; i < 3; ++i) x->key(kTab);
             x->type("photos");
             x->key(kReturn);  // into the folder: the chooser stays
             x->key(kEscape);
         }, Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto call = sendPromiseCall(*host, "MacAttachmentPicker", "pick", pngOnly);
        // The chooser must hold X's input focus as soon as it appears, without a click.
        ASSERT_TRUE(eventually([&] { return chooser() && x->inputFocus() == chooser()->id; }))
            << "the chooser has the keyboard when it comes up";
        ASSERT_TRUE(eventually([&] {
            auto panels = ok(host->request("ui.openPanels")).asArray();
            return !panels.empty() && panels[0]["loading"] == Value(false);
        })) << "its folder is listed";
        // A click in the window behind it gives the keyboard back to the chooser.
        clickAt(60, 40);
        // A click on the window behind must not keep the keyboard; the focus goes back to the
        // chooser.
        ASSERT_TRUE(eventually([&] { return x->inputFocus() == chooser()->id; }));
        c.act();
        // Waits for the pick call to resolve after the keys of the case.
        Value outcome = ok(awaitResponse(*host, call));
        if (c.resolved.isNull())
            EXPECT_TRUE(outcome["resolved"].isNull()) << json(outcome);
        else
            EXPECT_EQ(outcome["resolved"]["filename"], c.resolved) << json(outcome);
        EXPECT_TRUE(eventually([&] { return !chooser(); }));
    }
    // None of the keys typed at the chooser reached the text view behind it.
    EXPECT_EQ(view(*host, input)["text"], Value("")) << "no key reached the window behind";
    ASSERT_TRUE(eventually([&] { return x->inputFocus() == mainWindow().id; })) << "the keyboard comes back";
    x->type("ok");
    EXPECT_TRUE(eventually([&] { return view(*host, input)["text"] == Value("ok"); }));
    std::filesystem::remove_all(home);
}

TEST_F(X11Host, APopoverFollowsItsWindowAndClosesOnEscapeOrAnotherApplication) {
    listenToWindowManager();
    auto anchorTag = mount(*host, "View", {{"backgroundColor", "controlAccentColor"}}, frame(200, 100, 120, 28));
    auto open = [&] {
        ok(host->request("js.call", {{"module", "DesktopWindowManager"},
                                     {"method", "openApplicationActionDialogPopover"},
                                     {"args", Array{Dictionary{{"anchorTag", anchorTag}, {"width", 240}, {"height", 100}}}}}));
        // Returns whether exactly one popup came up.
        return eventually([&] { return x->popups().size() == 1; });
    };
    auto cancelled = [&](std::size_t from) {
        // Counts only the cancellation events that arrived after the given mark.
        std::size_t n = 0;
        for (const auto& m : messagesSince(*host, from, "js.event"))
            if (m["name"] == Value("applicationActionDialogCancelled")) ++n;
        return n;
    };
    ASSERT_TRUE(open());
    WindowInfo before = x->popups().back(), w = mainWindow();
    // Moves the window by (60, 40) and makes it 100 wider and 50 taller.
    x->configureWindow(w.id, w.x + 60, w.y + 40, w.width + 100, w.height + 50);
    ASSERT_TRUE(eventually([&] {
        auto p = x->popups();
        // The bubble moves by the same (60, 40) offset as its window.
        return p.size() == 1 && p[0].x == before.x + 60 && p[0].y == before.y + 40;
    })) << "the bubble moves with its anchor";
    // The window grew by 50, so contentHeight follows; screenPoint's bar, w.height minus
    // contentHeight, stays at 24.
    contentHeight += 50;
    expectScreenMatchesScreenshot(mainTitle);

    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"Escape", [&] { x->key(kEscape); }},
        {"another application takes the keyboard", [&] { x->takeFocus(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case after the first finds the bubble closed by the one before, so it opens the
        // bubble again.
        if (x->popups().empty()) {
            ASSERT_TRUE(open());
        }
        std::size_t from = mark(*host);
        c.act();
        ASSERT_TRUE(eventually([&] { return x->popups().empty(); }));
        // Exactly one cancellation is reported per dismissal, not none and not two.
        EXPECT_TRUE(eventually([&] { return cancelled(from) == 1; })) << "the user's dismissal is reported once";
    }
}

TEST_F(X11Host, APressDraggedToAnItemChoosesItAndTheBarFollowsThePointer) {
    listenToWindowManager();
    Array agents{option("Planner", "planner"), option("Reviewer", "reviewer"), option("Writer", "writer")};
    auto select = mount(*host, "MacSelect", {{"options", agents}, {"onChange", true}}, frame(20, 60, 200, 26));
    auto settingsOpen = [&] {
        for (const auto& w : ok(host->request("ui.windows")).asArray())
            if (w["title"] == Value("Settings")) return true;
        return false;
    };
    WindowInfo w = mainWindow();
    // The menu bar: the first title opens its menu; moving along the bar opens the next.
    x->click(w.x + 20, w.y + 12);
    ASSERT_TRUE(eventually([&] { return x->popups().size() == 1; }));
    int firstX = x->popups().back().x;
    // x 100 lies in the bar's second title; its menu must replace the first one, further right.
    x->moveTo(w.x + 100, w.y + 12);  // over "File"
    ASSERT_TRUE(eventually([&] { return x->popups().size() == 1 && x->popups().back().x > firstX; }))
        << "the menu under the pointer opened";
    // A click at (5, 200) lands in the window's content, outside the menu, and closes the menu.
    x->click(w.x + 5, w.y + 200);
    ASSERT_TRUE(eventually([&] { return x->popups().empty(); }));

    struct Case {
        const char* name;
        std::pair<int, int> press;
        double row;
        std::function<bool()> chosen;
    };
    auto [faceX, faceY] = screenPoint(100, 73);
    // The select's face is at view (100, 73): 20 + 80 across, 60 + 13 down.
    const Case cases[] = {
        {"a select, to Writer", {faceX, faceY}, 2, [&] { return view(*host, select)["selectedIndex"] == Value(2); }},
        {"a title of the bar, to Settings…", {w.x + 20, w.y + 12}, 0, settingsOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        x->moveTo(c.press.first, c.press.second);
        x->press(1);
        ASSERT_TRUE(eventually([&] { return x->popups().size() == 1; }));
        auto [rx, ry] = menuRow(x->popups().back(), c.row);
        // The pointer passes through the midpoint on its way, so the host sees a drag rather than
        // a jump.
        x->moveTo((c.press.first + rx) / 2, (c.press.second + ry) / 2);
        x->moveTo(rx, ry);
        // Releasing over the row chooses it; no second click is made.
        x->release(1);
        EXPECT_TRUE(eventually(c.chosen));
        EXPECT_TRUE(eventually([&] { return x->popups().empty(); })) << "choosing closes the menu";
    }
}

TEST_F(X11Host, TheClickThatClosesAMenuDoesNothingElse) {
    auto box = mount(*host, "MacCheckbox", {{"label", "Remember me"}, {"onChange", true}}, frame(20, 200, 160, 22));
    WindowInfo w = mainWindow();
    x->click(w.x + 20, w.y + 12);
    ASSERT_TRUE(eventually([&] { return !x->popups().empty(); }));
    // The checkbox spans 20..180 by 200..222. This click only closes the menu.
    clickAt(30, 211);
    ASSERT_TRUE(eventually([&] { return x->popups().empty(); }));
    EXPECT_EQ(view(*host, box)["state"], Value("off"));
    // The same click, with no menu open, ticks the box.
    clickAt(30, 211);
    EXPECT_TRUE(eventually([&] { return view(*host, box)["state"] == Value("on"); }));
}

TEST_F(X11Host, PopupsShowWhatIsUnderTheirCorners) {
    // A select in a popover: its menu floats over the popover's bubble.
    auto anchorTag = mount(*host, "View", {}, frame(200, 100, 120, 28));
    ok(host->request("js.call", {{"module", "DesktopWindowManager"},
                                 {"method", "openMessageLimitPopover"},
                                 {"args", Array{Dictionary{{"anchorTag", anchorTag}, {"width", 260}, {"height", 140}}}}}));
    ASSERT_TRUE(eventually([&] { return x->popups().size() == 1; }));
    Value root = ok(host->request("ui.popovers")).asArray().back()["rootTag"];
    Array choices{option("Upgrade plan", "upgrade"), option("Wait", "wait")};
    // The select is mounted inside the popover's root view, so its menu opens over the bubble.
    auto select = mount(*host, "MacSelect", {{"options", choices}}, frame(16, 56, 200, 26), root.asInt());
    ok(host->request("ui.click", {{"tag", select}}));
    ASSERT_TRUE(eventually([&] { return x->popups().size() == 2; }));
    WindowInfo menu = x->popups().back();
    // Without a compositing manager, the popup uses a 24-bit visual.
    EXPECT_EQ(menu.depth, 24) << "no compositing manager: the menu is cut to its shape";
    expectScreenMatchesScreenshot(mainTitle);
    ok(host->request("ui.menu.close"));
    ASSERT_TRUE(eventually([&] { return x->popups().size() == 1; }));

    // Where a bubble hangs past its window, its shadow's corner shows the screen under it.
    WindowInfo w = mainWindow();
    WindowInfo bubble = x->popups().back();
    // The window's width is set so that its right edge ends 60 before the bubble's right edge.
    // Example: a bubble at x 400 and width 300 ends at 700; with w.x 100 the width is 540, and the
    // window ends at 640.
    ok(host->request("ui.window.resize", {{"window", ok(host->request("ui.windows")).asArray().front()["id"]},
                                          {"width", bubble.x + bubble.width - w.x - 60},
                                          {"height", contentHeight}}));
    ASSERT_TRUE(eventually([&] { return mainWindow().x + mainWindow().width < bubble.x + bubble.width; }));
    bubble = x->popups().back();
    // The bubble's top-right pixel, which lies outside the window after the resize.
    auto corner = [&] { return x->grab(bubble.x + bubble.width - 1, bubble.y, 1, 1).at(0, 0); };
    std::uint32_t shown = corner();
    x->key(kEscape);
    ASSERT_TRUE(eventually([&] { return x->popups().empty(); }));
    EXPECT_EQ(shown, corner()) << "the same pixel with the bubble up and without it";
}

TEST_F(X11Host, WithACompositingManagerPopupsUseTheArgbVisual) {
    // claimCompositor makes the test client the compositing manager, so the popups use the 32-bit
    // ARGB visual.
    x->claimCompositor();
    WindowInfo w = mainWindow();
    x->click(w.x + 20, w.y + 12);
    ASSERT_TRUE(eventually([&] { return !x->popups().empty(); }));
    EXPECT_EQ(x->popups().back().depth, 32);
    // Its rows answer the pointer as any menu's: the first one, Settings…, is chosen.
    listenToWindowManager();
    auto [rx, ry] = menuRow(x->popups().back(), 0);
    x->click(rx, ry);
    EXPECT_TRUE(eventually([&] { return x->windowTitled("Settings").has_value(); }));
}

TEST_F(X11Host, TheViewMenuStartsWithAnItemAndANarrowBarOverflows) {
    WindowInfo w = mainWindow();
    ok(host->request("ui.menu.open", {{"path", Array{"View"}}}));
    ASSERT_TRUE(eventually([&] { return x->popups().size() == 1; }));
    // The top of the first row: a separator there would take the click and open nothing.
    WindowInfo menu = x->popups().back();
    using vlm::appkit::MenuView;
    // 3 pixels below the top of the first row: a separator there would take the click, and no
    // submenu would open.
    x->click(menu.x + 60, menu.y + static_cast<int>(vlm::appkit::style::kPopupShadow + MenuView::kPadding + 3));
    EXPECT_TRUE(eventually([&] { return x->popups().size() == 2; })) << "Tab Strip Style opens its submenu";
    ok(host->request("ui.menu.close"));

    // Too narrow for its titles: the bar ends in "»", whose menu holds the rest.
    auto main = vlm::appkit::Menu::create("Main");
    for (const char* title : {"Velmora", "File", "Edit", "View", "Window", "Help"}) {
        auto item = vlm::appkit::MenuItem::create(title);
        item->setSubmenu(vlm::appkit::Menu::create(title));
        main->addItem(item);
    }
    vlm::appkit::Application::shared().setMainMenu(main);
    auto slots = vlm::appkit::MenuBar::slots(220);
    // At 220 the titles do not fit, so the last slot is the overflow title.
    ASSERT_EQ(slots.back().item->title(), vlm::appkit::MenuBar::kOverflowTitle);
    ok(host->request("ui.window.resize", {{"window", ok(host->request("ui.windows")).asArray().front()["id"]},
                                          {"width", 220}, {"height", contentHeight}}));
    ASSERT_TRUE(eventually([&] { return mainWindow().width == 220; }));
    // The middle of the overflow slot, at the bar's height of 12.
    x->click(w.x + static_cast<int>(slots.back().x + slots.back().width / 2), w.y + 12);
    ASSERT_TRUE(eventually([&] { return x->popups().size() == 1; }));
    auto rows = slots.back().item->submenu()->items();
    // The overflow menu's last row holds the last title that did not fit; hovering over it must
    // open that title's menu beside it.
    auto [rx, ry] = menuRow(x->popups().back(), static_cast<double>(rows.size() - 1));
    x->moveTo(rx, ry);
    EXPECT_TRUE(eventually([&] { return x->popups().size() == 2; })) << "the last title's menu opens beside it";
    expectScreenMatchesScreenshot(mainTitle);
}

}  // namespace
