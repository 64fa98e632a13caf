#include "platform/foundation/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <random>

namespace vlm::foundation {

namespace {

// A writer that takes longer than this is not writing any more.
constexpr std::time_t kAbandonedAfterSeconds = 60 * 60;

struct Place {
    std::string dir;   // the destination's folder
    std::string base;  // its name in that folder
};

Place placeOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

std::string join(const std::string& dir, const std::string& name) { return dir + (dir == "/" ? "" : "/") + name; }

// Temporary names are ".<name>.tmp-<pid>-<random>", so that a later writer can tell its own
// kind of leftovers and whether the process that made one still runs.
std::string temporaryPrefix(const std::string& base) { return "." + base + ".tmp-"; }

std::string randomSuffix() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::string suffix(8, 'x');
    for (char& c : suffix) c = kAlphabet[generator() % (sizeof kAlphabet - 1)];
    return suffix;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::optional<mode_t> mode) {
    Place place = placeOf(path);
    std::string prefix = join(place.dir, temporaryPrefix(place.base)) + std::to_string(::getpid()) + "-";
    std::string temp;
    int fd = -1;
    // O_EXCL: a name someone planted is never opened; the umask applies to 0666 as for any new file.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = prefix + randomSuffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    if (!mode) {
        struct stat existing {};
        if (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && existing.st_uid == ::geteuid())
            mode = existing.st_mode & 0777;
    }
    // The mode is settled before any byte is written and before the file has its name.
    bool ok = !mode || ::fchmod(fd, *mode) == 0;
    ok = ok && writeAll(fd, bytes);
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

void removeStaleTemporaryFiles(const std::string& path) {
    Place place = placeOf(path);
    std::string prefix = temporaryPrefix(place.base);
    DIR* dir = ::opendir(place.dir.c_str());
    if (!dir) return;
    std::time_t now = std::time(nullptr);
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        std::string_view rest = name.substr(prefix.size());
        auto dash = rest.find('-');
        if (dash == std::string_view::npos) continue;
        pid_t writer = 0;
        auto parsed = std::from_chars(rest.data(), rest.data() + dash, writer);
        if (parsed.ec != std::errc() || parsed.ptr != rest.data() + dash || writer <= 0) continue;
        std::string full = join(place.dir, std::string(name));
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        bool writerGone = writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH;
        bool abandoned = now - st.st_mtime > kAbandonedAfterSeconds;
        if (writerGone || abandoned) ::unlink(full.c_str());
    }
    ::closedir(dir);
}

}  // namespace vlm::foundation
