// Hostile and unusual input through the real host: JSON nested past the limit in a request
// line, in the launch fixture, in the command file and in the preferences; command files in
// other encodings or planted by another user; preferences behind a dotfiles link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e_support.h"
#include "host_process.h"

namespace {

using namespace vlm::e2e;
namespace fs = std::filesystem;

// The fixed path the host reads when asked for the progressive scroll harness command; the
// command-file test removes it before and after, so a file left over from another run cannot
// answer its first read.
constexpr const char* kCommandFile = "/tmp/vlm-progressive-scroll-harness-command.json";

// Binary mode keeps the bytes as they were written, so a copy can be compared byte for byte with
// the text the test wrote; a missing file reads as an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opens and closes depth arrays, each holding the next with the innermost empty, so the JSON depth
// is exactly depth: nested(3) is "[[[]]]".
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Asks the host through a promise call and returns the resolved value; a null result means the
// host found no command to give.
Value readCommand(HostProcess& host) {
    auto id = sendPromiseCall(host, "DesktopWindowManager", "readProgressiveScrollHarnessCommand", {});
    Value response = awaitResponse(host, id);
    const Value& outcome = ok(response);
    EXPECT_TRUE(outcome.find("resolved")) << json(response);
    return outcome["resolved"];
}

struct TempDir {
    TempDir() {
        char pattern[] = "/tmp/vlm-e2e-hostile-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    // Removes the whole tree when the test ends, including anything the host wrote into it.
    ~TempDir() { fs::remove_all(path); }
    std::string path;
};

}  // namespace

TEST(HostileInputE2E, ARequestLineNestedTooDeepIsABadRequestAndServingGoesOn) {
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");
    // At 200000 levels this line cannot be parsed, so the host cannot learn its id; it is the one
    // line counted below.
    host.sendLine(R"({"id":900001,"op":"defaults.write","key":"deep","value":)" + nested(200000) + "}");
    // The request object is one level, so this value is as deep as a request may carry.
    host.sendLine(R"({"id":900002,"op":"defaults.write","key":"deep","value":)" + nested(vlm::foundation::kMaxJsonDepth - 1) + "}");
    // Within the limit the value travels whole, to the store and back.
    Value read = ok(host.request("defaults.read", {{"key", "deep"}}));
    // Walks down through the first element of each array and counts the levels; an empty array or
    // a non-array ends the walk.
    std::size_t depth = 0;
    for (const Value* v = &read; v && v->isArray(); v = v->asArray().empty() ? nullptr : &v->asArray()[0]) ++depth;
    // Getting kMaxJsonDepth - 1 levels back shows that nothing was cut off in the store.
    EXPECT_EQ(depth, vlm::foundation::kMaxJsonDepth - 1);
    // Error answers with a null id come from lines the host could not read. The in-limit write
    // kept its id, so exactly one such answer is expected.
    int badLines = 0;
    for (const auto& m : host.received())
        if (m.find("id") && m["id"].isNull() && m["error"]["code"] == Value("bad_request")) ++badLines;
    EXPECT_EQ(badLines, 1);
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(HostileInputE2E, AFixtureNestedTooDeepIsLeftOut) {
    // The launch message wraps the fixture three levels deeper; 508 keeps it readable here.
    for (std::size_t depth : {std::size_t{60000}, vlm::foundation::kMaxJsonDepth - 4}) {
        SCOPED_TRACE(depth);
        auto env = cleanEnvironment();
        // The fixture object adds one more level around "deep" itself.
        env["VLM_HUMAN_TIME_NATIVE_FIXTURE_JSON"] = R"({"now":5,"deep":)" + nested(depth) + "}";
        HostProcess host({"--human-time-native-test"}, env);
        auto run = host.waitFor("js.runApplication");
        host.waitFor("ready");
        // 60000 levels drop the fixture from the props. kMaxJsonDepth - 4 keeps it.
        EXPECT_EQ(run["initialProps"].find("humanTimeNativeFixture") != nullptr, depth < vlm::foundation::kMaxJsonDepth);
        // Dropping the fixture leaves the other props alone, and the font size stays at its
        // default of 15.
        EXPECT_EQ(run["initialProps"]["initialMarkdownBaseFontSize"], Value(15));
        EXPECT_EQ(host.closeAndWait(), 0);
    }
}

TEST(HostileInputE2E, CommandFilesTooDeepInOtherEncodingsOrPlantedByAnotherUser) {
    fs::remove(kCommandFile);
    HostProcess host({}, cleanEnvironment());
    host.waitFor("ready");

    // A command nested far past the limit reads as no command at all rather than failing the call.
    std::ofstream(kCommandFile, std::ios::binary) << R"({"command":)" + nested(100000) + "}";
    EXPECT_EQ(readCommand(host), Value());

    std::string utf16;
    // A zero byte after each byte turns this ASCII text into UTF-16LE. The two UTF-8 bytes of é,
    // C3 A9, would become C3 00 A9 00.
    for (char c : std::string(R"({"command":"top","runId":"é"})")) utf16 += std::string{c, '\0'};
    utf16.replace(utf16.find("\xC3\0\xA9\0", 0, 4), 4, std::string("\xE9\0", 2));  // é as one UTF-16 unit
    // FF FE is the little-endian byte-order mark. The host is expected to decode the file and give
    // back é as the UTF-8 bytes C3 A9.
    std::ofstream(kCommandFile, std::ios::binary | std::ios::trunc) << "\xFF\xFE" + utf16;
    EXPECT_EQ(readCommand(host), Value(Dictionary{{"command", "top"}, {"runId", "\xC3\xA9"}}));

    // Only root can give a file to another user, so other runs skip this case.
    if (::geteuid() == 0) {
        std::ofstream(kCommandFile, std::ios::binary | std::ios::trunc) << R"({"command":"planted"})";
        // Hands the file to another uid and gid while it stays in /tmp.
        ASSERT_EQ(::chown(kCommandFile, 65534, 65534), 0);
        EXPECT_EQ(readCommand(host), Value()) << "a file another user owns in /tmp is no command";
    }
    fs::remove(kCommandFile);
    EXPECT_EQ(host.closeAndWait(), 0);
}

TEST(HostileInputE2E, PreferencesBehindALinkWithUnreadableValuesKeepTheRest) {
    TempDir config;
    fs::create_directories(config.path + "/velmora-desktop");
    fs::create_directories(config.path + "/dotfiles");
    const std::string target = config.path + "/dotfiles/preferences.json";
    const std::string link = config.path + "/velmora-desktop/preferences.json";
    // Mixes readable entries with ones that cannot be used: 1e999 overflows a double, a null, a
    // lone FF byte that is not UTF-8, and an array nested past the limit.
    const std::string original = R"({"Velmora.TabStripStyle":"codeTabs","Velmora.MarkdownBaseFontSize":1e999,)"
                                 R"("Velmora.SessionsFollowActiveTabEnabled":null,)"
                                 "\"Velmora.RecentSessionsWindow\":\"\xFF\","
                                 R"("Velmora.MarkdownHeaderSize":"small","deep":)" + nested(100000) + "}";
    std::ofstream(target, std::ios::binary) << original;
    // The app's own preferences.json is a link into the dotfiles folder, so every read and write
    // has to go through it.
    fs::create_symlink(target, link);

    auto env = cleanEnvironment();
    // Pointing XDG_CONFIG_HOME at the temporary folder makes the host find
    // velmora-desktop/preferences.json there.
    env["XDG_CONFIG_HOME"] = config.path;
    HostProcess host({}, env);
    auto run = host.waitFor("js.runApplication");
    host.waitFor("ready");
    const Value& props = run["initialProps"];
    EXPECT_EQ(props["initialTabStripStyle"], Value("codeTabs"));
    EXPECT_EQ(props["initialMarkdownHeaderSize"], Value("small"));
    // Each unusable value falls back to its default, which is 15, true and "3d" below, while
    // codeTabs and small survive.
    EXPECT_EQ(props["initialMarkdownBaseFontSize"], Value(15));
    EXPECT_EQ(props["initialSessionsFollowActiveTabEnabled"], Value(true)) << "a stored null is absent";
    EXPECT_EQ(props["initialRecentSessionsWindow"], Value("3d"));

    // Choosing a font size makes the host write the preferences again.
    ok(host.request("ui.menu.click", {{"path", Array{"View", "Font Size", "16"}}}));
    // The write lands in the target, and the link stays a link instead of being replaced by a
    // file.
    EXPECT_TRUE(fs::is_symlink(link));
    auto rewritten = vlm::foundation::parseJson(slurp(target));
    ASSERT_TRUE(rewritten && rewritten->isDict()) << slurp(target);
    EXPECT_EQ((*rewritten)["Velmora.MarkdownBaseFontSize"], Value(16));
    EXPECT_EQ((*rewritten)["Velmora.TabStripStyle"], Value("codeTabs"));
    // The host must keep the unreadable original as exactly one copy beside the target, with its
    // bytes unchanged.
    int copies = 0;
    for (auto& e : fs::directory_iterator(config.path + "/dotfiles"))
        if (e.path().filename().string().rfind("preferences.json.unreadable-", 0) == 0) {
            ++copies;
            EXPECT_EQ(slurp(e.path()), original);
        }
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(host.closeAndWait(), 0);
}
