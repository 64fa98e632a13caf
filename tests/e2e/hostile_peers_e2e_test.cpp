// What a user action can destroy, and sizes and files a driver names: a popover whose window
// closes, a key that closes the window being typed into, screenshots of windows too big to
// picture and paths that are not regular files.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e_support.h"
#include "host_process.h"

namespace {

using namespace vlm::e2e;
namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes the first window that ui.windows lists. It gives -1 when there is none, after the EXPECT
// has already recorded the failure.
std::int64_t mainWindowId(HostProcess& host) {
    auto windows = ok(host.request("ui.windows")).asArray();
    EXPECT_FALSE(windows.empty());
    return windows.empty() ? -1 : windows.front()["id"].asInt();
}

}  // namespace

TEST(HostilePeersE2E, APopoverClosesWithItsWindowAndSaysSoAsTheUsersDismissalWould) {
    struct Case {
        const char* method;
        // The number of applicationActionDialogCancelled events that closing the window must
        // produce: one for the application action dialog, none for the other two popovers.
        std::size_t cancelEvents;
    };
    for (const Case& c : {Case{"openApplicationActionDialogPopover", 1}, Case{"toggleActionsPopover", 0},
                          Case{"openMessageLimitPopover", 0}}) {
        SCOPED_TRACE(c.method);
        HostProcess host({}, cleanEnvironment());
        host.waitFor("ready");
        // The subscription makes the host forward these events as js.event messages, which the
        // loop below counts.
        ok(host.request("js.listen", {{"module", "DesktopWindowManager"}, {"event", "applicationActionDialogCancelled"}}));
        auto anchor = mount(host, "View", {}, frame(40, 40, 120, 28));
        ok(host.request("js.call", {{"module", "DesktopWindowManager"},
                                    {"method", c.method},
                                    {"args", Array{Dictionary{{"anchorTag", anchor}}}}}));
        settle(host);
        auto popovers = ok(host.request("ui.popovers")).asArray();
        ASSERT_EQ(popovers.size(), 1u);
        std::int64_t popover = popovers[0]["id"].asInt();
        // Marking here means only messages sent after the window closes are counted.
        std::size_t from = mark(host);

        ok(host.request("ui.window.close", {{"window", mainWindowId(host)}}));
        // Once its window has closed, the popover can no longer be pictured, and the host answers
        // not_found instead of taking a screenshot.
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
    // No window is left, and the host still exits with 0, so the "abc" typed after the window went
    // away did no harm.
    EXPECT_EQ(ok(host.request("ui.windows")), Value(Array{}));
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(HostilePeersE2E, AScreenshotIsWrittenOnlyOverARegularFileOrAsANewOne) {
    char pattern[] = "/tmp/vlm-e2e-shots-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const std::string fifo = dir + "/fifo", socketPath = dir + "/socket", folder = dir + "/folder",
                      link = dir + "/link", device = dir + "/device", regular = dir + "/regular.png",
                      fresh = dir + "/fresh.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    // bind creates the socket file at socketPath, which gives a path that is neither a file nor a
    // folder.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_directory(folder);
    std::ofstream(regular) << "earlier picture";
    // The link points at a regular file and is still refused, so the check looks at the link
    // itself, not at what it points to.
    fs::create_symlink(regular, link);
    std::vector<std::string> refused{fifo, socketPath, folder, link};
    // A device node of our own where the system lets us make one (as root).
    if (::mknod(device.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0) refused.push_back(device);

    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    std::int64_t window = mainWindowId(host);
    for (const auto& path : refused) {
        SCOPED_TRACE(path);
        // symlink_status records the type of the link itself rather than its target, so the check
        // after the screenshot can tell whether anything replaced it.
        auto before = fs::symlink_status(path).type();
        EXPECT_EQ(errorCode(host.request("ui.screenshot", {{"window", window}, {"path", path}})), "not_allowed");
        EXPECT_EQ(fs::symlink_status(path).type(), before) << "left as it was";
    }
    // An existing regular file is overwritten and a missing one is created. The earlier "earlier
    // picture" text in regular.png must be replaced by a real image.
    for (const auto& path : {regular, fresh}) {
        SCOPED_TRACE(path);
        Value shot = ok(host.request("ui.screenshot", {{"window", window}, {"path", path}}));
        EXPECT_EQ(shot["path"], Value(path));
        EXPECT_TRUE(fs::is_regular_file(path));
        // Bytes 1 to 3 of a PNG signature spell "PNG".
        EXPECT_EQ(slurp(path).substr(1, 3), "PNG");
    }
    EXPECT_EQ(host.closeAndWait(), 0);
    ::close(sock);
    fs::remove_all(dir);
}

TEST(HostilePeersE2E, SizesPastTheLimitsAreCutAndTheirPicturesMade) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    std::int64_t window = mainWindowId(host);
    auto anchor = mount(host, "View", {}, frame(40, 40, 120, 28));
    struct Case {
        const char* what;
        double width, height;  // asked
        double shotWidth, shotHeight;  // the surface's picture
        double slack;                  // the bubble's arrow and shadow: less, on one side
    } cases[] = {
        {"window", 40000, 100, 32767, 124, 0},      // the side limit (the menu bar is part of the surface)
        {"window", 16000, 16000, 16000, 2097, 0},   // the pixel budget
        {"popover", 40000, 40000, 32767, 1024, 9},  // the bubble around the content
    };
    // In the pixel-budget case the width stays at 16000 and the height is cut to 2097, giving
    // 16000 × 2097 = 33,552,000 pixels. In the popover case the side limit cuts the width to
    // 32767.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << " " << c.width << " x " << c.height);
        Dictionary shotParams;
        // A window case resizes the main window and pictures it. A popover case opens the popover
        // at the asked size and pictures the only popover listed.
        if (std::string(c.what) == "window") {
            ok(host.request("ui.window.resize", {{"window", window}, {"width", c.width}, {"height", c.height}}));
            shotParams.set("window", window);
        } else {
            ok(host.request("js.call", {{"module", "DesktopWindowManager"},
                                        {"method", "openMessageLimitPopover"},
                                        {"args", Array{Dictionary{{"anchorTag", anchor}, {"width", c.width},
                                                                  {"height", c.height}}}}}));
            settle(host);
            auto popovers = ok(host.request("ui.popovers")).asArray();
            ASSERT_EQ(popovers.size(), 1u);
            shotParams.set("popover", popovers[0]["id"]);
        }
        Value shot = ok(host.request("ui.screenshot", shotParams));
        // Each side must fall between the expected size minus the slack and the expected size;
        // with a slack of 0 the match must be exact.
        EXPECT_LE(num(shot["width"]), c.shotWidth);
        EXPECT_GE(num(shot["width"]), c.shotWidth - c.slack);
        EXPECT_LE(num(shot["height"]), c.shotHeight);
        EXPECT_GE(num(shot["height"]), c.shotHeight - c.slack);
        // A PNG string longer than 100 bytes shows that an image was made for the cut size, not an
        // empty answer.
        EXPECT_GT(shot["png"].asString().size(), 100u);
    }
    EXPECT_EQ(host.closeAndWait(), 0);
}
