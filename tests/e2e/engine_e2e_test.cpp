// The engine plays the JavaScript side (--automation --bundle) and the driver the user: the
// test bundle mounts every view type and calls every module method, and the driver finds its
// views by testID, as a person would by what they show.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "e2e_support.h"

using namespace vlm::e2e;

namespace {

// Each test calls start first, with the default test bundle or a path of its own; every helper
// below goes through `host`, so none may run before start.
class EngineE2E : public ::testing::Test {
protected:
    void start(const std::string& bundle = VLM_TEST_BUNDLE) {
        // --bundle tells the host which script to run, with the harness variables unset by
        // cleanEnvironment.
        host = std::make_unique<HostProcess>(std::vector<std::string>{"--bundle", bundle}, cleanEnvironment());
        host->waitFor("ready");
    }
    void TearDown() override {
        // Only a started host is checked for a clean exit, and closeAndWait must return 0.
        if (host) {
            EXPECT_EQ(host->closeAndWait(), 0);
        }
    }

    // Settles the host until the condition holds: the bundle's layout engine loads and its
    // timers run on their own schedule.
    bool eventually(const std::function<bool()>& condition) {
        // Up to 250 rounds of settle plus a 20 ms sleep, so at least five seconds pass before
        // giving up.
        for (int i = 0; i < 250; ++i) {
            settle(*host);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::vector<std::int64_t> find(const std::string& identifier) {
        std::vector<std::int64_t> tags;
        // ui.find answers every view tag carrying the identifier; asInt is applied to each.
        for (const auto& t : ok(host->request("ui.find", {{"identifier", identifier}})).asArray()) {
            tags.push_back(t.asInt());
        }
        return tags;
    }
    // The one view with the identifier, once it is there.
    std::int64_t the(const std::string& identifier) {
        std::vector<std::int64_t> tags;
        // The lambda stores the last lookup in tags, so the count check sees what ui.find found;
        // with no match it answers -1, and requests made with it then fail their own ok checks.
        EXPECT_TRUE(eventually([&] { return !(tags = find(identifier)).empty(); })) << "no view " << identifier;
        EXPECT_EQ(tags.size(), 1u) << identifier;
        return tags.empty() ? -1 : tags.front();
    }
    std::string text(const std::string& identifier) {
        // A missing or non-string text reads as the empty string, which textBecomes then keeps
        // polling past.
        Value t = view(*host, the(identifier))["text"];
        return t.isString() ? t.asString() : std::string();
    }
    bool textBecomes(const std::string& identifier, const std::string& expected) {
        // The local bool named ok hides the helper ok() for the rest of this method.
        bool ok = eventually([&] { return text(identifier) == expected; });
        EXPECT_TRUE(ok) << identifier << " shows \"" << text(identifier) << "\", not \"" << expected << "\"";
        return ok;
    }
    void press(const std::string& identifier) { ok(host->request("ui.click", {{"tag", the(identifier)}})); }
    // Scans every message received since the host started, not since a mark, so a line logged
    // earlier also counts.
    bool logged(const std::string& part) {
        for (const auto& m : host->received())
            if (m["event"] == Value("log") && m["line"].isString() && m["line"].asString().find(part) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<HostProcess> host;
};

}  // namespace

TEST_F(EngineE2E, TheBundleMountsEveryViewTypeInTheMainWindowWithItsProperties) {
    start();
    const std::pair<const char*, const char*> types[] = {
        {"view", "View"},           {"text", "Text"},           {"pressable", "View"},
        {"scroll", "ScrollView"},   {"checkbox", "MacCheckbox"}, {"combo", "MacComboBox"},
        {"select", "MacSelect"},    {"drag", "MacDragView"},    {"textInput", "VLMMacTextView"},
    };
    // Checks the native type behind each testID; pressable is expected to be a plain View.
    for (const auto& [id, type] : types) EXPECT_EQ(view(*host, the(id))["type"], Value(type)) << id;

    Value windows = ok(host->request("ui.windows"));
    // The root tag the bundle prints must equal the root tag the host reports for its first
    // window.
    EXPECT_EQ(text("rootTag"), std::to_string(windows.asArray()[0]["rootTag"].asInt()));
    EXPECT_NE(text("initialProps").find("\"initialTabStripStyle\":\"toolbarTabs\""), std::string::npos);
    EXPECT_EQ(text("text"), "Plain bold and red text");
    EXPECT_EQ(text("colorScheme"), "light");
    textBecomes("timer.timeout", "fired");
    textBecomes("timer.interval", " 3");
    textBecomes("timer.immediate", " ran");

    // The tree is laid out in the window: the view sits inside the root view, sized.
    Value basics = view(*host, the("view"));
    EXPECT_GT(num(basics["frame"]["width"]), 100);
    EXPECT_EQ(basics["window"], windows.asArray()[0]["id"]);
}

TEST_F(EngineE2E, PointerKeysAndControlsReachTheComponents) {
    start();
    ok(host->request("ui.hover", {{"tag", the("pressable")}}));
    textBecomes("pressable.state", "hovered");
    press("pressable");
    textBecomes("pressable.count", " · pressed 1 times");

    press("checkbox");
    textBecomes("checkbox.value", "true");
    ok(host->request("ui.select.choose", {{"tag", the("select")}, {"index", 1}}));
    EXPECT_TRUE(eventually([&] { return !text("select.value").empty(); }));
    ok(host->request("ui.combo.pick", {{"tag", the("combo")}, {"index", 0}}));
    EXPECT_TRUE(eventually([&] { return text("combo.change") != " "; }));

    press("textInput");
    ok(host->request("ui.type", {{"text", "typed"}}));
    textBecomes("textInput.change", "typed");
    press("textInput.setText");
    EXPECT_TRUE(eventually([&] { return view(*host, the("textInput"))["text"] == Value("set by command"); }));

    // The wheel, then scrollToEnd: as far as the content goes past the visible height.
    ok(host->request("ui.scroll", {{"tag", the("scroll")}, {"deltaY", 36}}));
    textBecomes("scroll.offset", "36");
    Value scroll = view(*host, the("scroll"));
    // The end offset is contentHeight minus the visible height, cast to long so to_string prints
    // no fraction.
    auto end = static_cast<long>(num(scroll["contentHeight"]) - num(scroll["frame"]["height"]));
    press("scroll.toEnd");
    textBecomes("scroll.offset", std::to_string(end));
}

TEST_F(EngineE2E, EveryModuleMethodIsCalledFromTheBundleAndSettles) {
    start();
    // The native module list is read from inside the engine; each method becomes a "Module.method"
    // key matching a button and a result text.
    Value modules = ok(host->request("js.eval", {{"source", "JSON.parse(__vlmNative.modules())"}}));
    std::vector<std::string> keys;
    for (const auto& m : modules.asArray())
        for (const auto& method : m["methods"].asArray())
            keys.push_back(m["name"].asString() + "." + method["name"].asString());
    // Guards against an empty or truncated module list passing the loops below trivially.
    ASSERT_GT(keys.size(), 25u);
    // Waits for the first call button, so the pressing loop starts only after the bundle has
    // rendered.
    the("call." + keys.front());
    for (const auto& key : keys) {
        press("call." + key);
        settle(*host);
        // A file picker waits for the person: they cancel it.
        for (const auto& panel : ok(host->request("ui.openPanels")).asArray())
            ok(host->request("ui.openPanel.cancel", {{"panel", panel["id"]}}));
    }
    for (const auto& key : keys) {
        std::string outcome;
        EXPECT_TRUE(eventually([&] {
            outcome = text("result." + key);
            // rfind with position 0 is a prefix test; a call counts as settled when it shows
            // called, resolved or rejected.
            return outcome == "called" || outcome.rfind("resolved ", 0) == 0 || outcome.rfind("rejected ", 0) == 0;
        })) << key << ": " << outcome;
    }
    EXPECT_EQ(text("result.MacAttachmentPicker.pick"), "resolved null");
    EXPECT_NE(text("events.count"), "0");
}

TEST_F(EngineE2E, TheDriverPlaysOnlyTheUserAndEvaluatesInTheEngine) {
    start();
    the("view");
    // The driver acts only as the user: module calls and mounts sent directly are refused with
    // not_allowed, while js.eval still runs in the engine.
    EXPECT_EQ(errorCode(host->request("js.call", {{"module", "DesktopWindowManager"}, {"method", "getSystemTheme"}})),
              "not_allowed");
    EXPECT_EQ(errorCode(host->request("js.mount", {{"type", "View"}})), "not_allowed");
    EXPECT_EQ(ok(host->request("js.eval", {{"source", "typeof testBundle.results"}})), Value("object"));
    EXPECT_EQ(ok(host->request("js.eval", {{"source", "[1, 'two', {three: 3}]"}})), Value(Array{1, "two", Dictionary{{"three", 3}}}));
    Value thrown = host->request("js.eval", {{"source", "null.x"}});
    EXPECT_EQ(errorCode(thrown), "js_error");
    EXPECT_NE(thrown["error"]["message"].asString().find("TypeError"), std::string::npos);
    // No js.runApplication event may reach the driver; the application starts inside the engine.
    for (const auto& m : host->received()) EXPECT_NE(m["event"], Value("js.runApplication"));
}

TEST_F(EngineE2E, ErrorsAreLoggedAFatalOneShowsTheErrorViewAndReloadBringsTheTreeBack) {
    start();
    press("error.rejection");
    // An unhandled rejection is only logged; the next line checks that no error view appears.
    EXPECT_TRUE(eventually([&] { return logged("Unhandled promise rejection: Error: rejection not handled on purpose"); }));
    EXPECT_TRUE(find("JavaScriptErrorView").empty());

    // An error in a handler is fatal: the window shows it instead of its tree.
    press("pressable");
    // Pressing once first makes the count 1, so reading 0 after reload proves a fresh context
    // rather than the old tree.
    textBecomes("pressable.count", " · pressed 1 times");
    press("error.handler");
    std::int64_t errorView = the("JavaScriptErrorView");
    EXPECT_NE(view(*host, errorView)["label"].asString().find("handler failed on purpose"), std::string::npos);
    EXPECT_TRUE(find("pressable").empty());
    EXPECT_TRUE(logged("[JavaScript] Fatal error: handler failed on purpose"));

    // Develop ▸ Reload, by its key equivalent: a fresh context, the tree again.
    Value develop;
    // Walks the menu tree to the Develop submenu under Help, whose last item must be Reload on key
    // r.
    for (const auto& menu : ok(host->request("ui.menus")).asArray())
        if (menu["title"] == Value("Help"))
            for (const auto& item : menu["items"].asArray())
                if (item["title"] == Value("Develop")) develop = item["items"];
    ASSERT_TRUE(develop.isArray());
    EXPECT_EQ(develop.asArray().back()["title"], Value("Reload"));
    EXPECT_EQ(develop.asArray().back()["keyEquivalent"], Value("r"));
    // Command-R reaches the Reload item through its key equivalent.
    ok(host->request("ui.key", {{"key", "r"}, {"modifiers", Array{"command"}}}));
    textBecomes("pressable.count", " · pressed 0 times");
    EXPECT_TRUE(find("JavaScriptErrorView").empty());

    // Broken in render, and the error view's own button reloads.
    press("error.render");
    EXPECT_NE(view(*host, the("JavaScriptErrorView"))["label"].asString().find("render failed on purpose"),
              std::string::npos);
    press("JavaScriptErrorReloadButton");
    EXPECT_TRUE(eventually([&] { return find("JavaScriptErrorView").empty() && !find("pressable").empty(); }));
}

TEST_F(EngineE2E, ABundleThatDoesNotParseShowsWhyInTheWindowAndTheHostStaysUp) {
    std::string path = ::testing::TempDir() + "/broken.jsbundle";
    // An anonymous function declaration is not valid syntax, so the bundle fails to parse.
    std::ofstream(path) << "const working = true;\nfunction () {\n";
    start(path);
    std::int64_t errorView = the("JavaScriptErrorView");
    EXPECT_NE(view(*host, errorView)["label"].asString().find("SyntaxError"), std::string::npos);
    EXPECT_TRUE(logged("[JavaScript] Fatal error: SyntaxError"));
    // The host survives the parse error with its single window, showing the error view.
    EXPECT_EQ(ok(host->request("ui.windows")).asArray().size(), 1u);
    // A window opened later shows it too.
    ok(host->request("ui.dock.menu.click", {{"title", "New Window"}}));
    EXPECT_TRUE(eventually([&] { return find("JavaScriptErrorView").size() == 2; }));
}

TEST_F(EngineE2E, AResizedWindowLaysItsTreeOutAgain) {
    start();
    Value window = ok(host->request("ui.windows")).asArray()[0];
    double before = num(view(*host, the("view"))["frame"]["width"]);
    // Waits until the view's width falls below its width before the resize, showing the tree was
    // laid out again.
    ok(host->request("ui.window.resize", {{"window", window["id"]}, {"width", 900}, {"height", 700}}));
    EXPECT_TRUE(eventually([&] { return num(view(*host, the("view"))["frame"]["width"]) < before; }));
}
