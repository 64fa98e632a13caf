// The world's scripts as the text input draws them: a line mixing Latin, Hebrew and Arabic
// (runs in visual order, Arabic letters joined, a right-to-left paragraph aligned to the
// right), and Chinese, Japanese, Korean and emoji drawn with fallback fonts. Each picture
// must match its golden within a small tolerance. VLM_UPDATE_GOLDENS=1 writes the pictures
// as the new goldens: look at them before committing them.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e_support.h"
#include "picture.h"

using namespace vlm::e2e;

namespace {

namespace fs = std::filesystem;

// Writes the box of a PNG to another PNG.
bool crop(const std::string& from, Box box, const std::string& to) {
    cairo_surface_t* source = cairo_image_surface_create_from_png(from.c_str());
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, source, -box.x, -box.y);
    cairo_paint(cr);
    cairo_destroy(cr);
    bool ok = cairo_surface_status(source) == CAIRO_STATUS_SUCCESS &&
              cairo_surface_write_to_png(out, to.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    cairo_surface_destroy(source);
    return ok;
}

TEST(ScriptsGoldenE2E, MixedScriptsAndFallbackFontsMatchTheirGoldenPictures) {
    struct Shot {
        const char* name;
        const char* text;
        Box box;  // in the window's content
    };
    const Shot shots[] = {
        {"text-latin-hebrew-arabic",
         "Latin \u05E2\u05D1\u05E8\u05D9\u05EA and \u0627\u0644\u0639\u0631\u0628\u064A\u0629 123 together\n"
         "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD, hello!\n"
         "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
         {10, 10, 360, 70}},
        {"text-cjk-emoji",
         "\u4E2D\u6587 \u65E5\u672C\u8A9E \uD55C\uAD6D\uC5B4 mixed\n"
         "\U0001F44D\U0001F3FD \U0001F1EB\U0001F1F7 \U0001F600 \u2764\uFE0F \U0001F389 done",
         {10, 100, 360, 56}},
    };
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    for (const Shot& s : shots)
        mount(host, "VLMMacTextView", {{"initialText", s.text}}, frame(s.box.x, s.box.y, s.box.width, s.box.height));
    settle(host);
    const Value window = ok(host.request("ui.windows")).asArray().front();
    char pattern[] = "/tmp/vlm-e2e-scripts-XXXXXX";
    fs::path out = ::mkdtemp(pattern);
    std::string whole = (out / "window.png").string();
    Value shot = ok(host.request("ui.screenshot", {{"window", window["id"]}, {"path", whole}}));
    // The picture is the window's surface: its menu bar above the content.
    int bar = static_cast<int>(num(shot["height"]) - num(window["contentSize"]["height"]));
    const bool update = std::getenv("VLM_UPDATE_GOLDENS") != nullptr;
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        std::string golden = std::string(VLM_SOURCE_DIR) + "/tests/e2e/golden/" + s.name + ".png";
        std::string now = (out / (std::string(s.name) + ".png")).string();
        ASSERT_TRUE(crop(whole, {s.box.x, s.box.y + bar, s.box.width, s.box.height}, update ? golden : now));
        if (update) continue;
        Picture expected(golden), drawn(now);
        ASSERT_TRUE(expected.ok() && drawn.ok()) << golden;
        ASSERT_EQ(drawn.width(), expected.width());
        ASSERT_EQ(drawn.height(), expected.height());
        EXPECT_LE(differingPixels(drawn, expected), drawn.width() * drawn.height() / 1000)
            << "the picture changed (see " << now << "); if that is meant, run with VLM_UPDATE_GOLDENS=1 and review it";
    }
    if (!HasFailure()) fs::remove_all(out);
}

}  // namespace
