/*
 * Checks the file helpers against a fresh private folder for each test. writeFileAtomically must
 * replace the path itself rather than write through a link, leave no temporary file behind, fail
 * with false when the folder is missing, and choose the mode from the umask, from the replaced
 * file or from an explicit argument. readRegularFile must accept only regular files within a size
 * limit and, in a shared sticky folder, only files owned by the caller. readWholeFile reports the
 * platform's error text, and removeStaleTemporaryFiles deletes only temporaries whose writer is
 * dead or that are old.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <chrono>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/file_reading.h"

using namespace vlm::foundation;
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the pattern in place and returns it, so dir_ copies the name before the
        // array goes out of scope; TearDown then removes the folder and everything in it.
        char pattern[] = "/tmp/vlm-files-XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

TEST_F(FilesTest, AtomicWriteReplacesAPlantedSymlinkWithoutFollowingIt) {
    std::string victim = dir_ + "/victim", path = dir_ + "/state.json";
    std::ofstream(victim) << "precious";
    // path is a link to victim, so writing through the link would overwrite victim's content.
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
    // target is well under the 1000-byte limit while big has 2000 bytes, so only the size differs
    // between the first and fourth reads.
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
    // The error text comes from the platform, so the test looks for a fragment of the message
    // rather than the whole message.
    EXPECT_NE(missing.error->description.find("No such file"), std::string::npos);
    EXPECT_FALSE(readWholeFile(dir_).data);  // a folder is not a file
}

TEST_F(FilesTest, AtomicWriteGivesTheUmaskModeOrKeepsTheReplacedFilesMode) {
    std::string fresh = dir_ + "/fresh", kept = dir_ + "/kept";
    mode_t previous = ::umask(027);
    // The umask is restored before any assertion, so a failed check cannot leave 027 in force for
    // later tests.
    bool written = writeFileAtomically(fresh, "a");
    ::umask(previous);
    ASSERT_TRUE(written);
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    // 0640 is 0666 with the bits of 027 cleared.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    std::ofstream(kept) << "old";
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    // Replacing a file keeps its 0600 mode instead of applying the umask; the explicit 0604 below
    // then overrides that.
    ASSERT_TRUE(writeFileAtomically(kept, "new"));
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(writeFileAtomically(kept, "newer", 0604));
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

TEST_F(FilesTest, LeftoversOfKilledWritersAreRemovedAndNothingElse) {
    // The child exits at once and is reaped, so its pid names a process that no longer runs.
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    std::string path = dir_ + "/preferences.json";
    // Temporaries are named "." + file name + ".tmp-" + writer pid + suffix; the cleanup must also
    // remove a live writer's file once it is old, and must leave links and files of another name
    // alone.
    auto tmp = [&](pid_t pid, const char* tail) { return dir_ + "/.preferences.json.tmp-" + std::to_string(pid) + tail; };
    std::string deadWriter = tmp(gone, "-abcdefgh"), liveWriter = tmp(::getpid(), "-abcdefgh");
    std::string oldLiveWriter = tmp(::getppid(), "-abcdefgh"), deadLink = tmp(gone, "-link"), other = dir_ + "/.other.tmp-" + std::to_string(gone) + "-x";
    for (const auto& file : {deadWriter, liveWriter, oldLiveWriter, other}) std::ofstream(file) << "partial";
    // Backdating by two hours makes the parent's file stale by age even though the parent is
    // alive.
    fs::last_write_time(oldLiveWriter, fs::file_time_type::clock::now() - std::chrono::hours(2));
    fs::create_symlink(path, deadLink);

    removeStaleTemporaryFiles(path);
    EXPECT_FALSE(fs::exists(deadWriter));
    EXPECT_FALSE(fs::exists(oldLiveWriter));
    EXPECT_TRUE(fs::exists(liveWriter));
    EXPECT_TRUE(fs::is_symlink(deadLink));
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(FilesTest, InASharedFolderOnlyOurOwnFilesAreRead) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to give a file to another user";
    std::string shared = dir_ + "/shared", file = shared + "/command.json";
    fs::create_directory(shared);
    // A world-writable sticky folder counts as shared, so a file there that belongs to another
    // account is refused.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    std::ofstream(file) << "{}";
    EXPECT_TRUE(readRegularFile(file, 100));
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(readRegularFile(file, 100));
    ASSERT_EQ(::chmod(shared.c_str(), 0755), 0);
    EXPECT_TRUE(readRegularFile(file, 100)) << "a folder only its owner writes to is not shared";
}
