/*
 * Tests UserDefaults, a key-value store kept as a JSON object in a file. Values keep their types
 * across reopening, and typed reads parse text. A damaged file is read as empty and moved aside on
 * the first write, while single unreadable members are dropped and the original is copied aside
 * once. Stores in separate processes or threads merge their writes, even when the lock file cannot
 * be opened. Links are followed only in the user's own folder, a write removes a killed writer's
 * temporaries, and without a home the account's folder is used, or else memory.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/foundation/user_defaults.h"

using namespace vlm::foundation;
namespace fs = std::filesystem;

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vlm-defaults-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        // The preferences folder is not created here; tests that write without creating it rely on
        // the store making it.
        path_ = dir_ + "/velmora-desktop/preferences.json";
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_, path_;
};

TEST_F(UserDefaultsTest, ValuesKeepTheirTypesAcrossARestart) {
    {
        UserDefaults store(path_);
        store.setInteger("i", 16);
        store.setDouble("d", 30.0);
        store.setBool("b", false);
        store.setObject("s", Value("3d"));
    }
    UserDefaults reopened(path_);
    EXPECT_TRUE(reopened.objectForKey("i")->isInt());
    EXPECT_TRUE(reopened.objectForKey("d")->isDouble());
    EXPECT_TRUE(reopened.objectForKey("b")->isBool());
    EXPECT_EQ(reopened.stringForKey("s"), "3d");
    // A stored number is not returned as text.
    EXPECT_FALSE(reopened.stringForKey("i"));  // a number is not text
    reopened.removeObject("s");
    EXPECT_FALSE(UserDefaults(path_).objectForKey("s"));
}

TEST_F(UserDefaultsTest, TypedReadsUseThePlatformReadings) {
    UserDefaults store(path_);
    store.setObject("text", Value("16abc"));
    store.setObject("yes", Value("YES"));
    // Text is read by its leading digits, so "16abc" gives 16; absent keys give 0 or false.
    EXPECT_EQ(store.integerForKey("text"), 16);
    EXPECT_EQ(store.integerForKey("absent"), 0);
    EXPECT_TRUE(store.boolForKey("yes"));
    EXPECT_FALSE(store.boolForKey("absent"));
    EXPECT_EQ(store.doubleForKey("text"), 16.0);
}

TEST_F(UserDefaultsTest, DamagedFileReadsEmptyAndIsKeptAsideBeforeAWrite) {
    fs::create_directories(fs::path(path_).parent_path());
    // A cut-off object, non-JSON text and a valid array that is not an object must all be treated
    // as damaged.
    for (const char* damaged : {"{\"Velmora.TabStripStyle\": \"codeT", "not json", "[1,2]"}) {
        std::ofstream(path_) << damaged;
        UserDefaults store(path_);
        EXPECT_FALSE(store.objectForKey("Velmora.TabStripStyle")) << damaged;
        store.setInteger("k", 1);
        bool keptAside = false;
        for (auto& e : fs::directory_iterator(fs::path(path_).parent_path())) {
            if (e.path().filename().string().rfind("preferences.json.damaged-", 0) == 0) {
                std::ifstream in(e.path());
                std::string content((std::istreambuf_iterator<char>(in)), {});
                keptAside = keptAside || content == damaged;
                // Aside copies are deleted so the next round finds only its own.
                fs::remove(e.path());
            }
        }
        EXPECT_TRUE(keptAside) << damaged;
        EXPECT_EQ(UserDefaults(path_).integerForKey("k"), 1);
        fs::remove(path_);
    }
}

// Each forked child writes 40 distinct keys; all 80 survive only if each write merges with the
// file's latest content.
TEST_F(UserDefaultsTest, TwoProcessesWritingDifferentKeysLoseNeither) {
    constexpr int kWrites = 40;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        if (children[c] == 0) {
            UserDefaults store(path_);
            for (int i = 0; i < kWrites; ++i) store.setInteger("writer" + std::to_string(c) + "." + std::to_string(i), i);
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    UserDefaults store(path_);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(store.integerForKey("writer" + std::to_string(c) + "." + std::to_string(i)), i);
}

TEST_F(UserDefaultsTest, SeesAnotherProcessWriteAndTheSystemDomain) {
    UserDefaults reader(path_);
    EXPECT_FALSE(reader.objectForKey("k"));
    UserDefaults(path_).setInteger("k", 5);
    // reader sees the other store's write without being reopened.
    EXPECT_EQ(reader.integerForKey("k"), 5);
    reader.setGlobalObject("AppleInterfaceStyle", Value("Dark"));
    EXPECT_EQ(reader.stringForKey("AppleInterfaceStyle"), "Dark");
    // Setting a null Value removes the key from the global domain.
    reader.setGlobalObject("AppleInterfaceStyle", Value());
    EXPECT_FALSE(reader.objectForKey("AppleInterfaceStyle"));
}

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
    return found;
}

}  // namespace

TEST_F(UserDefaultsTest, ALinkInTheUsersOwnFolderIsReadThroughAndItsTargetReplaced) {
    fs::create_directories(fs::path(path_).parent_path());
    fs::create_directories(dir_ + "/dotfiles");
    std::string target = dir_ + "/dotfiles/preferences.json";
    std::ofstream(target) << R"({"Velmora.TabStripStyle":"codeTabs"})";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    // The link is relative and lies in a folder the user owns, so it is followed for both reading
    // and writing.
    fs::create_symlink("../dotfiles/preferences.json", path_);

    UserDefaults store(path_);
    EXPECT_EQ(store.stringForKey("Velmora.TabStripStyle"), "codeTabs");
    store.setInteger("k", 1);
    EXPECT_TRUE(fs::is_symlink(path_));
    // The target is rewritten with the new key appended in order, while the link stays a link.
    EXPECT_EQ(slurp(target), R"({"Velmora.TabStripStyle":"codeTabs","k":1})");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(filesStartingWith(fs::path(path_).parent_path(), "preferences.json.damaged").empty());
    EXPECT_EQ(UserDefaults(path_).integerForKey("k"), 1);
}

TEST_F(UserDefaultsTest, ALinkInASharedFolderIsNeverFollowed) {
    std::string shared = dir_ + "/shared", victim = dir_ + "/victim.json", path = shared + "/preferences.json";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(victim) << R"({"k":"victim"})";
    fs::create_symlink(victim, path);
    // In a sticky, world-writable folder the link is not followed, so the victim's key is not
    // seen.
    UserDefaults store(path);
    EXPECT_FALSE(store.objectForKey("k"));
    store.setInteger("k", 2);
    // The write replaces the link with a regular file and leaves the victim untouched.
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(slurp(victim), R"({"k":"victim"})");
}

TEST_F(UserDefaultsTest, AnUnreadableValueIsAbsentAndTheFileIsCopiedAsideBeforeARewrite) {
    fs::path dir = fs::path(path_).parent_path();
    fs::create_directories(dir);
    // A 600-level array is the third unreadable value, alongside an out-of-range number and
    // invalid UTF-8 text.
    const std::string tooDeep = std::string(600, '[') + std::string(600, ']');
    for (const std::string& bad : {std::string("1e999"), std::string("\"\xFF\""), tooDeep}) {
        std::string original = R"({"Velmora.TabStripStyle": "codeTabs", "bad": )" + bad +
                               R"(, "Velmora.SessionsFollowActiveTabEnabled": null, "n": 5})";
        std::ofstream(path_) << original;
        UserDefaults store(path_);
        EXPECT_EQ(store.stringForKey("Velmora.TabStripStyle"), "codeTabs");
        EXPECT_EQ(store.integerForKey("n"), 5);
        EXPECT_FALSE(store.objectForKey("bad"));
        EXPECT_FALSE(store.objectForKey("Velmora.SessionsFollowActiveTabEnabled")) << "a stored null is absent";

        store.setInteger("k", 1);
        auto aside = filesStartingWith(dir, "preferences.json.unreadable-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(slurp(aside[0]), original);
        // The rewrite drops both the unreadable member and the null one, keeps the order of the
        // rest and appends k.
        EXPECT_EQ(slurp(path_), R"({"Velmora.TabStripStyle":"codeTabs","n":5,"k":1})");
        store.setInteger("k", 2);  // the rewritten file holds nothing unreadable: no second copy
        EXPECT_EQ(filesStartingWith(dir, "preferences.json.unreadable-").size(), 1u);
        EXPECT_TRUE(filesStartingWith(dir, "preferences.json.damaged-").empty());
        fs::remove(aside[0]);
    }
}

TEST_F(UserDefaultsTest, WritersStayApartWhenTheLockFileCannotBeOpened) {
    // A folder at the lock path makes the lock file impossible to open.
    fs::create_directories(path_ + ".lock");  // a folder where the lock file should be
    constexpr int kWrites = 150;
    ::testing::internal::CaptureStderr();
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        // Each thread has its own store, yet all 300 keys must survive.
        writers.emplace_back([this, w] {
            UserDefaults store(path_);
            for (int i = 0; i < kWrites; ++i) store.setInteger("writer" + std::to_string(w) + "." + std::to_string(i), i);
        });
    }
    for (auto& t : writers) t.join();
    std::string logged = ::testing::internal::GetCapturedStderr();
    UserDefaults store(path_);
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kWrites; ++i)
            ASSERT_EQ(store.integerForKey("writer" + std::to_string(w) + "." + std::to_string(i)), i) << w << "." << i;
    // Each store says so once, not at every write.
    std::size_t lines = 0;
    // Each search starts one past the last hit, so every mention of the lock path is counted.
    for (std::size_t at = logged.find("preferences.json.lock"); at != std::string::npos; at = logged.find("preferences.json.lock", at + 1)) ++lines;
    // Two stores give two lines.
    EXPECT_EQ(lines, 2u) << logged;
}

TEST_F(UserDefaultsTest, AWriteRemovesWhatAKilledWriterLeftBehind) {
    fs::path dir = fs::path(path_).parent_path();
    fs::create_directories(dir);
    pid_t killed = ::fork();
    if (killed == 0) ::_exit(0);
    ::waitpid(killed, nullptr, 0);
    fs::path leftover = dir / (".preferences.json.tmp-" + std::to_string(killed) + "-Zq3xY9ab");
    std::ofstream(leftover) << R"({"half":)";
    UserDefaults(path_).setInteger("k", 1);
    EXPECT_FALSE(fs::exists(leftover));
    // Only the preferences file and its lock remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "the file and its lock";
}

TEST(UserDefaultsHome, WithoutAHomeTheAccountsOwnIsUsedElseMemory) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run as an account without a home";
    // In a child: the variables and the account are changed for that process only.
    auto inChild = [](const std::function<bool()>& check) {
        pid_t child = ::fork();
        if (child == 0) {
            ::unsetenv("HOME");
            ::unsetenv("XDG_CONFIG_HOME");
            ::_exit(check() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    // With both variables unset, the path is built from the home folder in the account's password
    // entry.
    EXPECT_TRUE(inChild([] {
        passwd* account = ::getpwuid(::geteuid());
        return account && UserDefaults::defaultPath() == std::string(account->pw_dir) + "/.config/velmora-desktop/preferences.json";
    }));
    EXPECT_TRUE(inChild([] {
        // An account the password database does not know.
        if (::setgid(54321) != 0 || ::setuid(54321) != 0 || ::getpwuid(54321)) return false;
        if (!UserDefaults::defaultPath().empty()) return false;
        ::testing::internal::CaptureStderr();
        UserDefaults::standard().setInteger("k", 3);
        bool kept = UserDefaults::standard().integerForKey("k") == 3;
        std::string said = ::testing::internal::GetCapturedStderr();
        // find equal to rfind means the memory-only notice appears exactly once, although the
        // store is used twice.
        return kept && said.find("kept in memory") != std::string::npos &&
               said.find("kept in memory") == said.rfind("kept in memory") && UserDefaults::standard().filePath().empty();
    }));
}
