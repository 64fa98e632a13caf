#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/file_reading.h"

using namespace vlm::foundation;
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vlm-files-XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

TEST_F(FilesTest, AtomicWriteReplacesAPlantedSymlinkWithoutFollowingIt) {
    std::string victim = dir_ + "/victim", path = dir_ + "/state.json";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, path);
    ASSERT_TRUE(writeFileAtomically(path, "{}"));
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(*readRegularFile(path, 100), "{}");
    EXPECT_EQ(*readRegularFile(victim, 100), "precious");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(FilesTest, AtomicWriteFailsCleanlyInAMissingFolder) {
    EXPECT_FALSE(writeFileAtomically(dir_ + "/missing/file", "x"));
}

TEST_F(FilesTest, RegularFileReaderRefusesLinksFifosAndOversizedFiles) {
    std::string target = dir_ + "/target", link = dir_ + "/link", fifo = dir_ + "/fifo", big = dir_ + "/big";
    std::ofstream(target) << "{\"command\":\"top\"}";
    fs::create_symlink(target, link);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(big) << std::string(2000, 'x');
    EXPECT_TRUE(readRegularFile(target, 1000));
    EXPECT_FALSE(readRegularFile(link, 1000));
    EXPECT_FALSE(readRegularFile(fifo, 1000));  // returns at once instead of blocking
    EXPECT_FALSE(readRegularFile(big, 1000));
    EXPECT_FALSE(readRegularFile(dir_ + "/absent", 1000));
}

TEST_F(FilesTest, WholeFileReadReportsThePlatformError) {
    auto missing = readWholeFile(dir_ + "/absent");
    ASSERT_FALSE(missing.data);
    ASSERT_TRUE(missing.error);
    EXPECT_NE(missing.error->description.find("No such file"), std::string::npos);
    EXPECT_FALSE(readWholeFile(dir_).data);  // a folder is not a file
}
