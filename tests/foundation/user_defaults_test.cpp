#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/user_defaults.h"

using namespace vlm::foundation;
namespace fs = std::filesystem;

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vlm-defaults-XXXXXX";
        dir_ = ::mkdtemp(pattern);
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
    EXPECT_FALSE(reopened.stringForKey("i"));  // a number is not text
    reopened.removeObject("s");
    EXPECT_FALSE(UserDefaults(path_).objectForKey("s"));
}

TEST_F(UserDefaultsTest, TypedReadsUseThePlatformReadings) {
    UserDefaults store(path_);
    store.setObject("text", Value("16abc"));
    store.setObject("yes", Value("YES"));
    EXPECT_EQ(store.integerForKey("text"), 16);
    EXPECT_EQ(store.integerForKey("absent"), 0);
    EXPECT_TRUE(store.boolForKey("yes"));
    EXPECT_FALSE(store.boolForKey("absent"));
    EXPECT_EQ(store.doubleForKey("text"), 16.0);
}

TEST_F(UserDefaultsTest, DamagedFileReadsEmptyAndIsKeptAsideBeforeAWrite) {
    fs::create_directories(fs::path(path_).parent_path());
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
                fs::remove(e.path());
            }
        }
        EXPECT_TRUE(keptAside) << damaged;
        EXPECT_EQ(UserDefaults(path_).integerForKey("k"), 1);
        fs::remove(path_);
    }
}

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
    EXPECT_EQ(reader.integerForKey("k"), 5);
    reader.setGlobalObject("AppleInterfaceStyle", Value("Dark"));
    EXPECT_EQ(reader.stringForKey("AppleInterfaceStyle"), "Dark");
    reader.setGlobalObject("AppleInterfaceStyle", Value());
    EXPECT_FALSE(reader.objectForKey("AppleInterfaceStyle"));
}
