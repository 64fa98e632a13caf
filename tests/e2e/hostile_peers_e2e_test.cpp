// What a user action can destroy: a popover whose window closes, a key that closes the window
// being typed into.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "host_process.h"

namespace {

using namespace vlm::e2e;

std::int64_t mainWindowId(HostProcess& host) {
    auto windows = ok(host.request("ui.windows")).asArray();
    EXPECT_FALSE(windows.empty());
    return windows.empty() ? -1 : windows.front()["id"].asInt();
}

}  // namespace

TEST(HostilePeersE2E, APopoverClosesWithItsWindowAndSaysSoAsTheUsersDismissalWould) {
    struct Case {
        const char* method;
        std::size_t cancelEvents;
    };
    for (const Case& c : {Case{"openApplicationActionDialogPopover", 1}, Case{"toggleActionsPopover", 0},
                          Case{"openMessageLimitPopover", 0}}) {
        SCOPED_TRACE(c.method);
        HostProcess host({}, cleanEnvironment());
        host.waitFor("ready");
        ok(host.request("js.listen", {{"module", "DesktopWindowManager"}, {"event", "applicationActionDialogCancelled"}}));
        auto anchor = mount(host, "View", {}, frame(40, 40, 120, 28));
        ok(host.request("js.call", {{"module", "DesktopWindowManager"},
                                    {"method", c.method},
                                    {"args", Array{Dictionary{{"anchorTag", anchor}}}}}));
        settle(host);
        auto popovers = ok(host.request("ui.popovers")).asArray();
        ASSERT_EQ(popovers.size(), 1u);
        std::int64_t popover = popovers[0]["id"].asInt();
        std::size_t from = mark(host);

        ok(host.request("ui.window.close", {{"window", mainWindowId(host)}}));
        EXPECT_EQ(errorCode(host.request("ui.screenshot", {{"popover", popover}})), "not_found");
        settle(host);
        EXPECT_EQ(ok(host.request("ui.popovers")), Value(Array{})) << "no longer listed once its window closed";
        std::size_t cancels = 0;
        for (const auto& e : messagesSince(host, from, "js.event"))
            if (e["name"] == Value("applicationActionDialogCancelled")) ++cancels;
        EXPECT_EQ(cancels, c.cancelEvents);
        EXPECT_EQ(host.closeAndWait(), 0);
    }
}

TEST(HostilePeersE2E, AKeyThatClosesTheWindowEndsTheTyping) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    auto input = mount(host, "VLMMacTextView", {}, frame(20, 20, 320, 80));
    ok(host.request("ui.click", {{"tag", input}}));
    ok(host.request("ui.menu.open", {{"path", Array{"File", "Close"}}}));
    // Return chooses Close; the rest would go to the window that is gone.
    ok(host.request("ui.type", {{"text", "\nabc"}}));
    settle(host);
    EXPECT_EQ(ok(host.request("ui.windows")), Value(Array{}));
    EXPECT_EQ(host.closeAndWait(), 0);
}
