// The host's own application on a real X display, used with real input through XTEST from
// the first click to the settings window: a new session, a message typed and sent, the
// stand-in's answer, the font size from the View menu, the dark appearance, the actions
// popover, a file attached and a setting changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/app_driver.h"
#include "e2e/picture.h"
#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/menu_view.h"
#include "x_session.h"

using namespace vlm::e2e;
using vlm::x11test::WindowInfo;
using vlm::x11test::XClient;
using vlm::x11test::Xvfb;

namespace {

constexpr std::uint32_t kControlL = 0xffe3, kReturn = 0xff0d, kF10 = 0xffc7, kRight = 0xff53,
                        kDown = 0xff54;

class AppOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Xvfb::available()) GTEST_SKIP() << "Xvfb is not installed";
        display = std::make_unique<Xvfb>(1280, 900);
        ASSERT_TRUE(display->running());
        auto env = cleanEnvironment();
        env["DISPLAY"] = display->displayName();
        app = std::make_unique<AppDriver>(std::vector<std::string>{"--display=x11"}, env);
        x = std::make_unique<XClient>(display->displayName());
        ASSERT_TRUE(x->ok());
        ASSERT_TRUE(app->eventually([&] { return x->windowTitled("VelmoraControlDesktopRN").has_value(); }));
    }
    void TearDown() override {
        app.reset();
        x.reset();
        display.reset();
    }

    // The screen point at the centre of a view, in the window that shows it.
    std::pair<int, int> centreOf(const std::string& testID) {
        Value v = app->state(app->need(testID));
        const Value& f = v["windowFrame"];
        std::string title;
        double contentHeight = 0;
        for (const auto& w : ok(app->host->request("ui.windows")).asArray())
            if (w["id"] == v["window"]) {
                title = w["title"].asString();
                contentHeight = num(w["contentSize"]["height"]);
            }
        auto window = x->windowTitled(title);
        EXPECT_TRUE(window) << "no X window for " << testID << ": " << json(v);
        if (!window) return {0, 0};
        int bar = window->height - static_cast<int>(contentHeight);  // a main window's menu bar
        return {window->x + static_cast<int>(num(f["x"]) + num(f["width"]) / 2),
                window->y + bar + static_cast<int>(num(f["y"]) + num(f["height"]) / 2)};
    }
    void clickView(const std::string& testID) {
        auto [sx, sy] = centreOf(testID);
        x->click(sx, sy);
    }
    // The centre of row `index` of the popup menu now open.
    void clickPopupRow(int index) {
        WindowInfo popup = x->popups().back();
        using vlm::appkit::MenuView;
        double y = vlm::appkit::style::kPopupShadow + MenuView::kPadding + MenuView::kRowHeight * (index + 0.5);
        x->click(popup.x + popup.width / 2, popup.y + static_cast<int>(y));
    }
    void choose(const std::string& selectTestID, int row) {
        clickView(selectTestID);
        ASSERT_TRUE(app->eventually([&] { return !x->popups().empty(); })) << "no menu under " << selectTestID;
        clickPopupRow(row);
        ASSERT_TRUE(app->eventually([&] { return x->popups().empty(); }));
    }

    std::unique_ptr<Xvfb> display;
    std::unique_ptr<AppDriver> app;
    std::unique_ptr<XClient> x;
};

TEST_F(AppOnX11, APersonWorksThroughTheApplication) {
    // A new session with the agent picker.
    clickView("sidebar-new-session");
    ASSERT_TRUE(app->eventually([&] { return x->windowTitled("New Session").has_value(); }));
    choose("agent-picker-agent", 2);  // the placeholder, Planner, Reviewer
    clickView("agent-picker-start");
    ASSERT_TRUE(app->eventually([&] { return app->textIs("session-title", "New session 2"); })) << app->text("session-title");

    // A message typed and sent with Return; the stand-in answers.
    clickView("composer-input");
    x->type("Hello from X");
    x->key(kReturn);
    ASSERT_TRUE(app->eventually([&] { return app->textIs("message-m3-paragraph-0", "Hello from X"); }));
    ASSERT_TRUE(app->eventually([&] { return app->textIs("message-m4-paragraph-1", "I am a local stand-in for the Reviewer agent: no agent is connected, and nothing left this machine.\nYou wrote 3 words: “Hello from X”"); }));

    // View ▸ Font Size ▸ 17 from the keyboard: F10 opens the first menu, Right walks to View.
    std::int64_t paragraph = app->need("message-m4-paragraph-1");
    double before = app->height(paragraph);
    x->key(kF10);
    ASSERT_TRUE(app->eventually([&] { return !x->popups().empty(); }));
    for (int i = 0; i < 3; ++i) x->key(kRight);                      // File, Edit, View
    for (int i = 0; i < 4; ++i) x->key(kDown);                       // Tab Strip Style … Font Size
    x->key(kRight);                                                  // 14
    for (int i = 0; i < 3; ++i) x->key(kDown);                       // 15, 16, 17
    x->key(kReturn);
    ASSERT_TRUE(app->eventually([&] { return app->height(paragraph) > before; }))
        << "the transcript's text grows";
    EXPECT_EQ(ok(app->host->request("defaults.read", {{"key", "Velmora.MarkdownBaseFontSize"}})), Value(17));

    // The system turns dark: the window's background on the screen follows.
    WindowInfo main = *x->windowTitled("VelmoraControlDesktopRN");
    auto background = [&] { return x->grab(main.x + main.width - 30, main.y + main.height / 2, 1, 1).at(0, 0); };
    EXPECT_GT(brightness(background()), 200);
    ok(app->host->request("sys.appearance", {{"style", "Dark"}}));
    EXPECT_TRUE(app->eventually([&] { return brightness(background()) < 80; }));

    // The actions popover under the "…" button.
    clickView("composer-actions");
    ASSERT_TRUE(app->eventually([&] { return !x->popups().empty(); })) << "no popover on the screen";
    x->click(main.x + 60, main.y + main.height - 60);  // outside: the popover closes
    ASSERT_TRUE(app->eventually([&] { return x->popups().empty(); }));

    // A file attached through the open panel.
    std::filesystem::path file = std::filesystem::path(app->host->configDir()) / "notes.pdf";
    std::ofstream(file) << std::string(2048, 'x');
    clickView("composer-attach");
    Value panels;
    ASSERT_TRUE(app->eventually([&] { return !(panels = ok(app->host->request("ui.openPanels"))).asArray().empty(); }));
    ok(app->host->request("ui.openPanel.choose", {{"panel", panels.asArray().front()["id"]}, {"path", file.string()}}));
    EXPECT_TRUE(app->eventually([&] { return app->textIs("attachment-description", "notes.pdf · application/pdf · 2.0 KB"); }));

    // The settings window (Ctrl+,) changes a value.
    x->key(',', {kControlL});
    ASSERT_TRUE(app->eventually([&] { return x->windowTitled("Settings").has_value(); }));
    choose("setting-baseFontSize", 0);  // 14, 15, 16
    EXPECT_TRUE(app->eventually([&] { return app->textIs("settings-outcome-0", "Transcript font size: 14 stored"); }))
        << app->text("settings-outcome-0");
}

}  // namespace
