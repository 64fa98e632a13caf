/*
 * Tests the harness files that link the module to outside tools. Each recorder replaces its JSON
 * file under /tmp with the given state and a recordedAtMs taken from the clock, and never writes
 * through a symlink. The command reader answers only a well-formed JSON object from a regular file
 * the user owns; everything else reads as null. Files are written, read back and removed per case,
 * and SetUp and TearDown remove the shared command file so no case sees another's.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/file_reading.h"
#include "window_manager/harness_command_file.h"
#include "window_manager_fixture.h"

namespace vlm::testing {
namespace {

using foundation::Dictionary;
using foundation::Value;
namespace fs = std::filesystem;

constexpr const char* kCommandPath = "/tmp/vlm-progressive-scroll-harness-command.json";

class HarnessFilesTest : public WindowManagerTest {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        fs::remove(kCommandPath);
    }
    void TearDown() override {
        fs::remove(kCommandPath);
        WindowManagerTest::TearDown();
    }
    // Reads with a 1 MiB cap (1 << 20), turning an unreadable or refused file into a marker string
    // that no JSON result can equal.
    static std::string contents(const std::string& path) {
        auto data = foundation::readRegularFile(path, 1 << 20);
        return data.value_or("<unreadable>");
    }
    static void writeCommand(const std::string& text) { std::ofstream(kCommandPath) << text; }
    std::string readCommand() {
        auto outcome = callPromise("readProgressiveScrollHarnessCommand");
        EXPECT_TRUE(outcome.resolved);
        return foundation::toJson(outcome.value);
    }
};

TEST_F(HarnessFilesTest, EachRecorderReplacesItsFileWithTheStateAndTheTime) {
    const std::pair<const char*, const char*> recorders[] = {
        {"recordProgressiveScrollHarnessState", "/tmp/vlm-progressive-scroll-harness-state.json"},
        {"recordMarkdownGeometryHarnessState", "/tmp/vlm-markdown-geometry-harness-state.json"},
        {"recordConnectionsPanelHarnessState", "/tmp/vlm-connections-panel-harness-state.json"},
        {"recordDesktopWorkspaceHarnessState", "/tmp/vlm-desktop-workspace-harness-state.json"},
    };
    // A fixed time of 1700000000.1239 s gives 1700000000123 ms: the 123.9 ms part is truncated,
    // not rounded.
    foundation::Clock::setFixedTimeForTesting(1700000000.1239);
    for (const auto& [method, path] : recorders) {
        SCOPED_TRACE(method);
        // The caller's recordedAtMs of 5 is overwritten in place. A new key (see "second") is
        // appended after the caller's keys, and non-dictionary or missing params leave only the
        // timestamp.
        call(method, {dict({{"recordedAtMs", 5}, {"rows", Value(foundation::Array{1, 2})}, {"ok", true}})});
        EXPECT_EQ(contents(path), R"({"recordedAtMs":1700000000123,"rows":[1,2],"ok":true})");
        call(method, {Value("not a state")});
        EXPECT_EQ(contents(path), R"({"recordedAtMs":1700000000123})");
        call(method, {dict({{"second", 2}})});
        EXPECT_EQ(contents(path), R"({"second":2,"recordedAtMs":1700000000123})");
        call(method);
        EXPECT_EQ(contents(path), R"({"recordedAtMs":1700000000123})");
        fs::remove(path);
    }
}

// A symlink at the state path is replaced by a regular file, and the file it pointed to keeps its
// contents.
TEST_F(HarnessFilesTest, RecorderReplacesAPlantedSymlinkInsteadOfFollowingIt) {
    const std::string path = "/tmp/vlm-desktop-workspace-harness-state.json";
    const std::string victim = configDir() + "/victim.txt";
    std::ofstream(victim) << "keep me";
    fs::remove(path);
    fs::create_symlink(victim, path);
    call("recordDesktopWorkspaceHarnessState", {dict({{"a", 1}})});
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_NE(contents(path).find(R"("a":1)"), std::string::npos);
    EXPECT_EQ(contents(victim), "keep me");
    fs::remove(path);
}

// A missing file, a JSON array and broken JSON all read as null. A valid object is returned
// unchanged, nested values included, and reading does not consume the file.
TEST_F(HarnessFilesTest, CommandReaderAnswersOnlyAJsonObjectFromARegularFile) {
    EXPECT_EQ(readCommand(), "null");
    writeCommand("[1,2]");
    EXPECT_EQ(readCommand(), "null");
    writeCommand("{broken");
    EXPECT_EQ(readCommand(), "null");
    writeCommand(R"({"command":"scrollToBottom","postedAtMs":12,"extra":{"x":[true]}})");
    EXPECT_EQ(readCommand(), R"({"command":"scrollToBottom","postedAtMs":12,"extra":{"x":[true]}})");
    EXPECT_EQ(readCommand(), R"({"command":"scrollToBottom","postedAtMs":12,"extra":{"x":[true]}})");
    EXPECT_TRUE(fs::exists(kCommandPath)) << "the command file is left in place";
}

// A symlink is refused even when its target holds a valid command.
TEST_F(HarnessFilesTest, CommandReaderRefusesSpecialAndOversizedFiles) {
    const std::string target = configDir() + "/command.json";
    std::ofstream(target) << R"({"command":"redirected"})";
    fs::create_symlink(target, kCommandPath);
    EXPECT_EQ(readCommand(), "null");
    fs::remove(kCommandPath);

    // A FIFO nobody writes to would block a plain read forever.
    ASSERT_EQ(::mkfifo(kCommandPath, 0600), 0);
    EXPECT_EQ(readCommand(), "null");
    fs::remove(kCommandPath);

    // The 2 MiB padding (2 << 20) puts the file past the reader's size limit.
    writeCommand(R"({"command":"big","pad":")" + std::string(2 << 20, 'x') + R"("})");
    EXPECT_EQ(readCommand(), "null");
}

TEST_F(HarnessFilesTest, CommandReaderTakesEveryUnicodeEncodingAndRefusesDeepNesting) {
    const std::string path = configDir() + "/command.json";
    // Builds UTF-16 or UTF-32 bytes from ASCII by writing each character as a width-byte unit in
    // the chosen byte order, optionally led by a byte-order mark.
    auto widen = [](const std::string& ascii, int width, bool bigEndian, bool bom) {
        std::string out;
        auto put = [&](char32_t unit) {
            for (int k = 0; k < width; ++k) out.push_back(static_cast<char>((unit >> (8 * (bigEndian ? width - 1 - k : k))) & 0xFF));
        };
        if (bom) put(0xFEFF);
        for (char c : ascii) put(static_cast<unsigned char>(c));
        return out;
    };
    const std::string command = R"({"command":"top","runId":"r","postedAtMs":7})";
    // UTF-8 with a byte-order mark and every width, byte order and mark combination parse the
    // same. A stray trailing byte breaks UTF-16 decoding, and 100000-deep or 600-deep nesting is
    // refused.
    const std::pair<std::string, std::string> cases[] = {
        {"\xEF\xBB\xBF" + command, command},
        {widen(command, 2, false, false), command},
        {widen(command, 2, true, true), command},
        {widen(command, 4, false, true), command},
        {widen(command, 4, true, false), command},
        {widen(command, 2, false, false) + "x", "null"},
        {std::string(100000, '[') + std::string(100000, ']'), "null"},
        {R"({"command":)" + std::string(600, '[') + std::string(600, ']') + "}", "null"},
    };
    for (const auto& [bytes, expected] : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_EQ(foundation::toJson(window_manager::readHarnessCommandFile(path)), expected) << bytes.substr(0, 40);
    }
}

TEST_F(HarnessFilesTest, ACommandFileAnotherUserPlantedInASharedFolderReadsAsNone) {
    // Handing a file to another user needs root, so the case is skipped otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "needs to give a file to another user";
    const std::string shared = configDir() + "/tmp";
    const std::string path = shared + "/command.json";
    fs::create_directory(shared);
    // Mode 01777 makes the folder world-writable with the sticky bit set.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    std::ofstream(path) << R"({"command":"planted"})";
    EXPECT_EQ(foundation::toJson(window_manager::readHarnessCommandFile(path)), R"({"command":"planted"})");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    // The same bytes read as null once the file belongs to another user.
    EXPECT_EQ(foundation::toJson(window_manager::readHarnessCommandFile(path)), "null");
}

}  // namespace
}  // namespace vlm::testing
