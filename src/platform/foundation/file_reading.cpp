/*
 * Reads files with POSIX calls through one loop that stops at end of file or just past a byte
 * limit. readWholeFile takes anything but a folder. readFileWithLimit and readRegularFile open
 * without following a final link or blocking, read only regular files, and check the size both
 * from fstat and by what the read yields, since a file can grow. Errors carry the errno and its
 * strerror text.
 */
#include "platform/foundation/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vlm::foundation {

namespace {

FileReadError errorFromErrno(int code) {
    return FileReadError{code, std::string("The file couldn't be opened: ") + std::strerror(code) + "."};
}

// Reads until the end, or until more than limit bytes have come (never asking for more than
// limit + 1 in all), so that a file longer than it claims, or growing, is noticed.
bool readFd(int fd, std::uint64_t limit, std::string& out, int& err) {
    char buffer[1 << 16];
    for (;;) {
        std::uint64_t left = limit - out.size();  // out.size() <= limit here
        // Never asks past limit + 1 in all: with limit 10 and 4 bytes held, left is 6 and want is
        // 7, so an eleventh byte proves the file longer.
        std::size_t want = left >= sizeof buffer ? sizeof buffer : static_cast<std::size_t>(left) + 1;
        ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > limit) return true;
    }
}

}  // namespace

FileReadResult readWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {std::nullopt, errorFromErrno(errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // When fstat fails, st stays zeroed, so S_ISDIR is false and fstat's errno is reported.
        int code = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return {std::nullopt, errorFromErrno(code)};
    }
    std::string data;
    if (S_ISREG(st.st_mode)) data.reserve(static_cast<std::size_t>(st.st_size));
    int err = 0;
    bool ok = readFd(fd, UINT64_MAX - 1, data, err);
    ::close(fd);
    if (!ok) return {std::nullopt, errorFromErrno(err)};
    return {std::move(data), std::nullopt};
}

LimitedFileRead readFileWithLimit(const std::string& path, std::uint64_t maxBytes) {
    // O_NONBLOCK keeps a FIFO's open from waiting for a writer; O_NOFOLLOW makes a symlink at the
    // path fail with ELOOP.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        int code = errno;
        // A link that leads nowhere reads as the missing file it stands for.
        struct stat st {};
        // When the link's target exists, ELOOP is kept, so any symlink in place of the file is
        // refused.
        if (code == ELOOP && ::stat(path.c_str(), &st) != 0) code = errno;
        return {std::nullopt, errorFromErrno(code), std::nullopt};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int code = errno;
        ::close(fd);
        return {std::nullopt, errorFromErrno(code), std::nullopt};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode)) return {std::nullopt, errorFromErrno(EISDIR), std::nullopt};
        return {std::nullopt, FileReadError{EINVAL, "The file couldn't be opened because it isn't a regular file."},
                std::nullopt};
    }
    auto size = static_cast<std::uint64_t>(st.st_size);
    // Refused from the fstat size alone, without reading a byte.
    if (size > maxBytes) {
        ::close(fd);
        return {std::nullopt, std::nullopt, size};
    }
    std::string data;
    data.reserve(static_cast<std::size_t>(size));
    int err = 0;
    // The limit is maxBytes, not the fstat size, so a file that grew after fstat still shows as
    // too long.
    bool ok = readFd(fd, maxBytes, data, err);
    ::close(fd);
    if (!ok) return {std::nullopt, errorFromErrno(err), std::nullopt};
    // With fstat saying 100 and 101 bytes read under limit 100, this reports 101; more may remain
    // unread.
    if (data.size() > maxBytes) return {std::nullopt, std::nullopt, std::max<std::uint64_t>(size, data.size())};
    return {std::move(data), std::nullopt, std::nullopt};
}

bool isSharedFolder(const std::string& dir) {
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && (st.st_mode & S_IWOTH) != 0;
}

std::optional<std::string> readRegularFile(const std::string& path, std::uint64_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    auto slash = path.rfind('/');
    // No slash gives ".", a path such as "/x" gives "/", otherwise everything before the last
    // slash.
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > maxBytes ||
        (st.st_uid != ::geteuid() && isSharedFolder(dir))) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    int err = 0;
    bool ok = readFd(fd, maxBytes, data, err);
    ::close(fd);
    // A file that grew past maxBytes after fstat answers nothing, like one too large from the
    // start.
    if (!ok || data.size() > maxBytes) return std::nullopt;
    return data;
}

}  // namespace vlm::foundation
