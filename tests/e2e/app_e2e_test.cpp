// The host's own application, run by the engine from the resources' main.jsbundle and used
// as a person would: every window, popover, module and event of the desktop reached through
// its views and the menus.
#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>

#include "app_driver.h"
#include "picture.h"

using namespace vlm::e2e;

namespace {

namespace fs = std::filesystem;

// Opens a second session from the welcome screen, sends one message and checks both the echoed
// text and the reply, then checks that the composer takes several lines.
TEST(AppE2E, ASessionIsStartedAndTheStandInAnswers) {
    AppDriver app;
    app.need("main-window");
    EXPECT_TRUE(app.textIs("session-title", "Welcome"));
    app.startSession(2);  // the placeholder, Planner, Reviewer
    // The new session appears asynchronously, so the title is polled; on failure the title
    // actually shown is printed.
    ASSERT_TRUE(app.eventually([&] { return app.textIs("session-title", "New session 2"); })) << app.text("session-title");
    ASSERT_TRUE(app.find("session-row-s2"));
    ASSERT_TRUE(app.find("tab-s2"));

    app.sendMessage("Hello there");
    // Identifiers name the message, the kind of block and its index within the message, so m3 is
    // the sent text and m4 the reply.
    EXPECT_EQ(app.text("message-m3-paragraph-0"), "Hello there");
    EXPECT_EQ(app.text("message-m4-h2-0"), "Answer from the stand-in");
    // Only a fragment of the reply paragraph is matched, so the rest of its wording may change
    // without breaking the test.
    EXPECT_NE(app.text("message-m4-paragraph-1").find("local stand-in for the Reviewer agent"), std::string::npos);
    EXPECT_EQ(app.state(app.need("composer-input"))["text"], Value("")) << "the composer is emptied after sending";

    // Shift-Return breaks the line; the box grows with it.
    std::int64_t input = app.need("composer-input");
    // Measured before typing, so the growth below is relative to the one-line box at whatever font
    // size is in effect.
    double oneLine = app.height(input);
    app.click("composer-input");
    app.type("first");
    app.key("Return", Array{"shift"});
    app.type("second");
    app.key("Return", Array{"shift"});
    app.type("third");
    // Two added lines have to make the box more than 20 points taller; if they don't, the whole
    // view state is printed.
    ASSERT_TRUE(app.eventually([&] { return app.height(input) > oneLine + 20; }))
        << json(app.state(input));
    // The breaks stay inside one text as newline characters rather than sending three messages.
    EXPECT_EQ(app.state(input)["text"], Value("first\nsecond\nthird"));
}

// Each View menu item changes a preference that the main window shows: the font size grows a
// transcript paragraph, Small headers shrink an h2, two toggles change status texts, the strip
// style reaches the tab strip, and clearing caches empties the sidebar and the transcript.
TEST(AppE2E, TheViewMenuSizesTheTranscriptAndTogglesReachTheWindow) {
    AppDriver app;
    // The welcome conversation's first message exists at launch, so no session has to be started
    // before measuring.
    std::int64_t paragraph = app.need("message-m1-paragraph-1");
    double before = app.height(paragraph);
    // A menu is named by the titles along its path, from the menu bar down to the item.
    app.menu(Array{"View", "Font Size", "17"});
    // Only growth is checked, so this passes only if 17 is larger than the starting size.
    ASSERT_TRUE(app.eventually([&] { return app.height(paragraph) > before; })) << json(app.state(paragraph));
    std::int64_t header = app.need("message-m1-h2-0");
    double bigHeader = app.height(header);
    app.menu(Array{"View", "Markdown Headers", "Small"});
    EXPECT_TRUE(app.eventually([&] { return app.height(header) < bigHeader; }));

    // These items toggle, and the expected texts show that following the tab starts on and
    // switching the connection starts off.
    app.menu(Array{"View", "Follow Active Tab in Sessions List"});
    EXPECT_TRUE(app.eventually([&] { return app.textIs("status-follow-tab", "Sessions follow tab: off"); }));
    app.menu(Array{"View", "Switch Connection with Active Tab"});
    EXPECT_TRUE(app.eventually([&] { return app.textIs("status-switch-connection", "Connection follows tab: on"); }));

    app.menu(Array{"View", "Tab Strip Style", "Rounded Pills"});
    // The strip reports its style through the label in its state.
    EXPECT_TRUE(app.eventually([&] { return app.state(app.need("tab-strip"))["label"] == Value("roundedPills"); }));

    // Once the caches are cleared the listed sessions are gone, and the empty placeholders of both
    // the sidebar and the transcript take their place.
    app.menu(Array{"Help", "Clear Stored Session Caches"});
    EXPECT_TRUE(app.eventually([&] { return app.find("sidebar-empty").has_value(); }));
    EXPECT_FALSE(app.find("session-row-s1"));
    EXPECT_TRUE(app.find("transcript-empty"));
}

TEST(AppE2E, DarkAppearanceColoursTheWholeApplication) {
    AppDriver app;
    std::int64_t main = app.mainWindow();
    app.need("session-title");
    // A fresh screenshot is taken on every call, so each poll of eventually sees the latest
    // redraw.
    auto backgroundBrightness = [&] {
        Picture picture(app.screenshot(main, "appearance"));
        return brightness(picture.at(picture.width() - 40, picture.height() / 2));  // the transcript's background
    };
    EXPECT_GT(backgroundBrightness(), 200);
    // Dark must bring the sampled pixel below 80, and clearing the style must bring it back above
    // 200.
    ok(app.host->request("sys.appearance", {{"style", "Dark"}}));
    EXPECT_TRUE(app.eventually([&] { return backgroundBrightness() < 80; }));
    // A null style removes the override, which returns the window to its light default.
    ok(app.host->request("sys.appearance", {{"style", Value()}}));
    EXPECT_TRUE(app.eventually([&] { return backgroundBrightness() > 200; }));
}

TEST(AppE2E, ThePopoversOpenAnchoredAndHidingTheApplicationClosesThem) {
    AppDriver app;
    app.click("composer-actions");
    Value popover;
    ASSERT_TRUE(app.eventually([&] {
        // ui.popovers lists every popover; the first shown one of the actions module is kept for
        // the anchor check.
        for (const auto& p : ok(app.host->request("ui.popovers")).asArray())
            if (p["moduleName"] == Value("ActionsPopoverView") && p["shown"] == Value(true)) return (popover = p), true;
        return false;
    }));
    // Anchored to the "…" button's own view.
    Value anchor = app.state(popover["anchorTag"].asInt());
    // Equal widths show that the anchor is the button's view itself and not a wider view enclosing
    // it.
    EXPECT_EQ(num(anchor["frame"]["width"]), num(app.state(app.need("composer-actions"))["frame"]["width"]));

    app.click("composer-limit");
    ASSERT_TRUE(app.eventually([&] {
        for (const auto& p : ok(app.host->request("ui.popovers")).asArray())
            if (p["identifier"] == Value("message-limit-popover") && p["shown"] == Value(true)) return true;
        return false;
    }));
    // At this point the limit popover is open, so hiding the application must leave no popover
    // shown at all.
    ok(app.host->request("ui.app.hide"));
    EXPECT_TRUE(app.eventually([&] {
        for (const auto& p : ok(app.host->request("ui.popovers")).asArray())
            if (p["shown"] == Value(true)) return false;
        return true;
    })) << "hiding the application closes the transient popovers";
    ok(app.host->request("ui.app.unhide"));
    // Sending after unhiding checks that the window still works once the popovers have gone.
    app.sendMessage("still here");
}

TEST(AppE2E, AFileIsAttachedAndATooLargeOneRefused) {
    AppDriver app;
    fs::path small = fs::path(app.host->configDir()) / "notes.pdf";
    // 2048 bytes, which the attachment description shows as 2.0 KB.
    std::ofstream(small) << std::string(2048, 'x');
    fs::path large = fs::path(app.host->configDir()) / "huge.bin";
    { std::ofstream f(large); }
    // One byte more than the 15728640-byte limit named in the expected refusal.
    fs::resize_file(large, 15728641);

    auto pickFile = [&](const fs::path& path) {
        app.click("composer-attach");
        Value panels;
        // The open panel appears asynchronously, so ui.openPanels is polled until the list is not
        // empty, and that list is kept.
        ASSERT_TRUE(app.eventually([&] { return !(panels = ok(app.host->request("ui.openPanels"))).asArray().empty(); }));
        // The file is chosen in the first listed panel as a person would choose it.
        ok(app.host->request("ui.openPanel.choose", {{"panel", panels.asArray().front()["id"]}, {"path", path.string()}}));
    };
    // The large file is picked first, so the later pick of the small one also shows the refusal
    // text going away.
    pickFile(large);
    EXPECT_TRUE(app.eventually([&] {
        return app.textIs("composer-problem", "Not attached: File too large (15728641 bytes). Limit is 15728640 bytes.");
    })) << app.text("composer-problem");
    pickFile(small);
    // The content is only 'x' bytes, so application/pdf can come only from the .pdf name.
    EXPECT_TRUE(app.eventually([&] { return app.textIs("attachment-description", "notes.pdf · application/pdf · 2.0 KB"); }))
        << app.text("attachment-description");
    EXPECT_FALSE(app.find("composer-problem"));
    app.click("composer-send");
    // The sent message m2 carries the attachment under its own identifier.
    EXPECT_TRUE(app.eventually([&] { return app.text("message-m2-attachment").find("notes.pdf") != std::string::npos; }));
}

TEST(AppE2E, TheSettingsWindowChangesAValueAndShowsARefusedOne) {
    AppDriver app;
    app.need("main-window");
    app.key(",", Array{"command"});  // Settings…
    app.needWindow("Settings");
    std::int64_t paragraph = app.need("message-m1-paragraph-1");
    double before = app.height(paragraph);
    // The choice is made through the host rather than by clicking, selecting the third entry of
    // the popup.
    ok(app.host->request("ui.select.choose", {{"tag", app.need("setting-baseFontSize")}, {"index", 2}}));  // 14, 15, 16
    EXPECT_TRUE(app.eventually([&] { return app.textIs("settings-outcome-0", "Transcript font size: 16 stored"); }))
        << app.text("settings-outcome-0");
    // Reading the defaults key checks that the value was stored and not only shown.
    EXPECT_EQ(ok(app.host->request("defaults.read", {{"key", "Velmora.MarkdownBaseFontSize"}})), Value(16));
    EXPECT_TRUE(app.eventually([&] { return app.height(paragraph) > before; })) << "the main window follows";

    app.click("setting-recentSessionsWindow");  // shows "3d"
    // End followed by two Backspaces removes the two characters of "3d" before "2w" is typed.
    app.key("End");
    app.key("Backspace");
    app.key("Backspace");
    app.type("2w");
    app.key("Return");
    // The refused value is reported next to the one kept; the curly quotes are part of the text
    // the app writes.
    EXPECT_TRUE(app.eventually([&] {
        return app.textIs("settings-outcome-0", "Recent sessions: asked for “2w”, “3d” is in effect");
    })) << app.text("settings-outcome-0");
}

TEST(AppE2E, TheAuxiliaryWindowsRunTheirComponents) {
    AppDriver app;
    app.click("sidebar-edit-connection");
    app.needWindow("Connection");
    app.click("connection-tls");
    app.click("connection-save");
    // Saving closes the Connection window, so the window lookup is polled until it comes back
    // empty.
    EXPECT_TRUE(app.eventually([&] { return !app.window("Connection"); }));
    EXPECT_TRUE(app.eventually([&] { return app.textIs("status-text", "Connection “Local stand-in” saved"); }));

    app.click("session-settings");
    app.needWindow("Settings of Welcome");
    app.click("session-settings-cancel");
    // Closing is reported under the window's internal name rather than its title.
    EXPECT_TRUE(app.eventually([&] { return app.textIs("status-text", "Window “sessionSettings” closed"); }));

    app.menu(Array{"Help", "Develop", "Notification Testing"});
    app.needWindow("Notification Testing");
    app.click("notification-post");
    // The posted notification shows up as a rail in the main window.
    EXPECT_TRUE(app.eventually([&] { return app.find("notification-rail").has_value(); }));

    app.click("session-action-dialog");
    ASSERT_TRUE(app.eventually([&] { return app.find("action-clear-transcript").has_value(); }));
    app.click("action-clear-transcript");
    // Clearing the transcript removes the welcome message m1.
    EXPECT_TRUE(app.eventually([&] { return !app.find("message-m1").has_value(); }));
}

TEST(AppE2E, AHarnessRunShowsTheCommandsItReceives) {
    // The two variables turn the scroll harness on and name its run for this process only.
    auto env = cleanEnvironment();
    env["VLM_ENABLE_SCROLL_TEST_HARNESS"] = "1";
    env["VLM_SCROLL_HARNESS_RUN_ID"] = "app-e2e";
    AppDriver app({}, env);
    // The harness count view exists only when the harness is on, so this waits for the harness to
    // be there.
    app.need("harness-count");
    app.menu(Array{"Scroll Harness", "Scroll Harness Bottom"});
    EXPECT_TRUE(app.eventually([&] {
        // The first three command rows are searched; rfind at position 0 is a prefix test, with
        // the two spaces written as the row shows them.
        for (int i = 0; i < 3; ++i)
            if (app.text("harness-command-" + std::to_string(i)).rfind("bottom  (event", 0) == 0) return true;
        return false;
    }));
}

// The main window with a conversation, as reviewed: scripts/screenshots draws it again when
// the look is meant to change.
TEST(AppE2E, TheMainWindowWithAConversationMatchesItsGoldenPicture) {
    AppDriver app;
    app.startSession(1);
    app.sendMessage("Plan the release notes for this week, please.");
    std::int64_t main = app.mainWindow();
    // VLM_SOURCE_DIR roots the golden picture in the source tree.
    Picture golden(std::string(VLM_SOURCE_DIR) + "/tests/e2e/golden/app-main-window-light.png");
    Picture now(app.screenshot(main, "conversation"));
    // ok() is false when a picture could not be loaded.
    ASSERT_TRUE(golden.ok() && now.ok());
    // The comparison goes pixel by pixel, so the sizes have to match exactly first.
    ASSERT_EQ(now.width(), golden.width());
    ASSERT_EQ(now.height(), golden.height());
    // Up to one pixel in a thousand may differ; a 1200 by 800 picture, for example, may have 960
    // differing pixels.
    EXPECT_LE(differingPixels(now, golden), now.width() * now.height() / 1000)
        << "the picture changed; if that is meant, run scripts/screenshots and review the pictures";
}

}  // namespace
