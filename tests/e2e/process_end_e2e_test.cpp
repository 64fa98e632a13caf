// How the host ends: every way of quitting stops its queues in order and exits with 0, and a
// driver that stops reading ends it as the end of its input does.
#include <gtest/gtest.h>

#include <functional>

#include "e2e_support.h"

using namespace vlm::e2e;

namespace {

// Keeps the window manager's queue and the JavaScript queue busy: a listener and a few
// setting changes whose events are still on their way when the quit comes.
void startWork(HostProcess& host) {
    ok(host.request("js.listen", {{"module", "DesktopWindowManager"}, {"event", "markdownBaseFontSizeChanged"}}));
    for (int size : {12, 14, 16, 18, 20})
        sendPromiseCall(host, "DesktopWindowManager", "setDesktopGlobalSetting",
                        Array{Dictionary{{"key", "baseFontSize"}, {"value", size}}});
}

}  // namespace

TEST(ProcessEndE2E, EveryWayOfQuittingEndsTheHostCleanlyEveryTime) {
    struct Route {
        const char* name;
        std::function<void(HostProcess&)> quit;
    };
    const Route routes[] = {
        {"the Quit menu item",
         [](HostProcess& host) { ok(host.request("ui.menu.click", {{"path", Array{"Velmora", "Quit Velmora"}}})); }},
        {"the quit request", [](HostProcess& host) { ok(host.request("quit")); }},
        {"the end of input", [](HostProcess&) {}},
    };
    // A quit that races the host's own threads goes wrong only now and then: try many times.
    for (int round = 0; round < 15; ++round) {
        for (const auto& route : routes) {
            SCOPED_TRACE(std::string(route.name) + ", round " + std::to_string(round));
            HostProcess host({}, cleanEnvironment());
            host.waitFor("ready");
            startWork(host);
            route.quit(host);
            EXPECT_EQ(host.closeAndWait(), 0);
        }
    }
}

TEST(ProcessEndE2E, ADriverThatStopsReadingEndsTheHostAsTheEndOfInputDoes) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    host.closeOutput();
    host.sendLine(R"({"id":1,"op":"ui.windows"})");
    EXPECT_EQ(host.waitForExit(), 0);
}
