// The engine's bundle on a real X display: a person's pointer and keyboard reach its
// components through XTEST, and the screen shows what the host draws.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "e2e/e2e_support.h"
#include "x_session.h"

using namespace vlm::e2e;
using vlm::x11test::Pixels;
using vlm::x11test::WindowInfo;
using vlm::x11test::XClient;
using vlm::x11test::Xvfb;

namespace {

constexpr std::uint32_t kControlL = 0xffe3;

Xvfb* display = nullptr;

class X11Bundle : public ::testing::Test {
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
        host = std::make_unique<HostProcess>(std::vector<std::string>{"--display=x11", "--bundle", VLM_TEST_BUNDLE}, env);
        host->waitFor("ready");
        x = std::make_unique<XClient>(display->displayName());
        ASSERT_TRUE(x->ok());
        Value main = ok(host->request("ui.windows")).asArray().front();
        title = main["title"].asString();
        windowId = main["id"].asInt();
        contentHeight = num(main["contentSize"]["height"]);
        ASSERT_TRUE(eventually([&] { return x->windowTitled(title).has_value(); }));
    }
    void TearDown() override {
        if (host) {
            EXPECT_EQ(host->closeAndWait(), 0);
        }
    }

    bool eventually(const std::function<bool()>& condition) {
        for (int i = 0; i < 250; ++i) {
            settle(*host);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::int64_t the(const std::string& identifier) {
        std::int64_t tag = -1;
        EXPECT_TRUE(eventually([&] {
            Value tags = ok(host->request("ui.find", {{"identifier", identifier}}));
            if (tags.asArray().empty()) return false;
            tag = tags.asArray()[0].asInt();
            return true;
        })) << identifier;
        return tag;
    }
    std::string text(const std::string& identifier) { return view(*host, the(identifier))["text"].asString(); }

    // The screen point of a view's point (its frame is in its parent's coordinates: walked up
    // through ui.view would need parents, so the view's window position comes from a click
    // test instead): here, the centre of a view found through the host's own hit testing.
    std::pair<int, int> screenCentre(const std::string& identifier) {
        Value found = ok(host->request("js.eval",
                                       {{"source", "0"}}));  // settles the engine's queue before reading frames
        (void)found;
        Value v = view(*host, the(identifier));
        Value window = v["window"];
        // Frames nest; the bundle's views report their frame in the window through windowFrame.
        Value frame = v["windowFrame"];
        WindowInfo w = *x->windowTitled(title);
        int bar = w.height - static_cast<int>(contentHeight);
        return {w.x + static_cast<int>(num(frame["x"]) + num(frame["width"]) / 2),
                w.y + bar + static_cast<int>(num(frame["y"]) + num(frame["height"]) / 2)};
    }

    std::unique_ptr<HostProcess> host;
    std::unique_ptr<XClient> x;
    std::string title;
    std::int64_t windowId = 0;
    double contentHeight = 0;
};

}  // namespace

TEST_F(X11Bundle, APersonsClicksAndKeysReachTheBundlesComponents) {
    auto [px, py] = screenCentre("pressable");
    x->moveTo(px, py);
    EXPECT_TRUE(eventually([&] { return text("pressable.state") == "hovered"; })) << text("pressable.state");
    x->click(px, py);
    EXPECT_TRUE(eventually([&] { return text("pressable.count") == " · pressed 1 times"; })) << text("pressable.count");

    auto [tx, ty] = screenCentre("textInput");
    x->click(tx, ty);
    x->type("hello");
    EXPECT_TRUE(eventually([&] { return text("textInput.change") == "hello"; })) << text("textInput.change");

    // Ctrl+R reloads the bundle: the count starts again.
    x->key('r', {kControlL});
    EXPECT_TRUE(eventually([&] { return text("pressable.count") == " · pressed 0 times"; }));
}

TEST_F(X11Bundle, TheScreenShowsTheBundlesWindowAsTheHostDrawsIt) {
    EXPECT_TRUE(eventually([&] { return text("timer.interval") == " 3"; }));
    settle(*host);
    auto w = x->windowTitled(title);
    ASSERT_TRUE(w);
    std::string path = host->configDir() + "/bundle.png";
    ok(host->request("ui.screenshot", {{"window", windowId}, {"path", path}}));
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    Pixels screen = x->grab(w->x, w->y, std::min(width, w->width), std::min(height, w->height));
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    int differing = 0, background = 0;
    std::uint32_t first = screen.at(0, 30);
    for (int y = 0; y < screen.height; ++y)
        for (int px = 0; px < screen.width; ++px) {
            std::uint32_t model;
            std::memcpy(&model, data + y * stride + px * 4, 4);
            if ((model & 0xffffff) != screen.at(px, y)) ++differing;
            if (screen.at(px, y) == first) ++background;
        }
    cairo_surface_destroy(image);
    EXPECT_EQ(differing, 0);
    // Not an empty window: the bundle's views cover much of it.
    EXPECT_LT(background, screen.width * screen.height * 9 / 10);
}
