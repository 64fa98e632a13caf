#pragma once

// The host's own application under --automation --bundle, driven only as a person would:
// views found by their testID, clicked, typed into, menus chosen. Shared by the headless
// end-to-end tests and the X11 flow.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace vlm::e2e {

class AppDriver {
public:
    explicit AppDriver(std::vector<std::string> arguments = {}, std::map<std::string, std::optional<std::string>> env = cleanEnvironment()) {
        arguments.insert(arguments.begin(), "--bundle");
        host = std::make_unique<HostProcess>(arguments, env);
        host->waitFor("ready");
    }
    ~AppDriver() {
        if (host) host->closeAndWait();
    }

    // Settles the host until the condition holds: the JavaScript side answers on its own
    // thread, the stand-in after its delay.
    bool eventually(const std::function<bool()>& condition, int attempts = 150) {
        for (int i = 0; i < attempts; ++i) {
            settle(*host);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The view with that testID (its accessibility identifier), if one is mounted. The
    // application gives each testID to one view at a time.
    std::optional<std::int64_t> find(const std::string& testID) {
        Value found = ok(host->request("ui.find", {{"identifier", testID}}));
        if (!found.isArray() || found.asArray().empty()) return std::nullopt;
        return found.asArray().front().asInt();
    }
    // Waits for the view to be mounted; fails the test when it never is.
    std::int64_t need(const std::string& testID) {
        std::optional<std::int64_t> tag;
        EXPECT_TRUE(eventually([&] { return (tag = find(testID)).has_value(); })) << "no view " << testID;
        return tag.value_or(-1);
    }

    Value state(std::int64_t tag) { return view(*host, tag); }
    // What a Text view (or a text input) shows; empty when there is no such view.
    std::string text(const std::string& testID) {
        auto tag = find(testID);
        if (!tag) return "";
        Value v = state(*tag);
        return v["text"].isString() ? v["text"].asString() : "";
    }
    double height(std::int64_t tag) { return num(state(tag)["frame"]["height"]); }
    bool textIs(const std::string& testID, const std::string& expected) { return text(testID) == expected; }

    void click(const std::string& testID, Dictionary extra = {}) {
        Dictionary params{{"tag", need(testID)}};
        for (const auto& [k, v] : extra) params.set(k, v);
        ok(host->request("ui.click", params));
        settle(*host);
    }
    // A person's keys come far apart next to a round trip through JavaScript: each waits until
    // the application has taken the last one in (a controlled field shows what JavaScript
    // last set, so keys faster than that race its updates, as they would on any desktop).
    void type(const std::string& text) {
        ok(host->request("ui.type", {{"text", text}}));
        settle(*host);
    }
    void key(const std::string& key, Array modifiers = {}) {
        ok(host->request("ui.key", {{"key", key}, {"modifiers", modifiers}}));
        settle(*host);
    }
    void menu(Array path) { ok(host->request("ui.menu.click", {{"path", path}})); }

    // The open window with that title, if any.
    std::optional<Value> window(const std::string& title) {
        for (const auto& w : ok(host->request("ui.windows")).asArray())
            if (w["title"] == Value(title)) return w;
        return std::nullopt;
    }
    std::int64_t needWindow(const std::string& title) {
        std::optional<Value> w;
        EXPECT_TRUE(eventually([&] { return (w = window(title)).has_value(); })) << "no window " << title;
        return w ? (*w)["id"].asInt() : -1;
    }
    std::int64_t mainWindow() { return needWindow("VelmoraControlDesktopRN"); }

    // The main window starts a session with the agent picker: the person's own steps.
    void startSession(int agentIndex) {
        click("sidebar-new-session");
        needWindow("New Session");
        ok(host->request("ui.select.choose", {{"tag", need("agent-picker-agent")}, {"index", agentIndex}}));
        click("agent-picker-start");
        ASSERT_TRUE(eventually([&] { return !window("New Session"); })) << "the agent picker stays open";
    }
    // Writes in the composer and sends with Return; waits for the stand-in's answer.
    void sendMessage(const std::string& message) {
        click("composer-input");
        type(message);
        key("Return");
        ASSERT_TRUE(eventually([&] { return find("transcript-waiting").has_value(); })) << "the message was not sent";
        ASSERT_TRUE(eventually([&] { return !find("transcript-waiting").has_value(); })) << "no answer from the stand-in";
    }

    std::string screenshot(std::int64_t window, const std::string& name) {
        std::string path = host->configDir() + "/" + name + ".png";
        ok(host->request("ui.screenshot", {{"window", window}, {"path", path}}));
        return path;
    }

    std::unique_ptr<HostProcess> host;
};

}  // namespace vlm::e2e
