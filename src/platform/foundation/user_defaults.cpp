#include "platform/foundation/user_defaults.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_reading.h"
#include "platform/foundation/json.h"

namespace vlm::foundation {

namespace {

// Links followed on the way to the file; more is a loop.
constexpr int kMaxLinkHops = 40;

std::mutex& standardMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<UserDefaults>& standardStore() {
    static std::shared_ptr<UserDefaults> store;
    return store;
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

bool makeDirectories(const std::string& dir) {
    std::string partial;
    for (std::size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || (dir[i] == '/' && i > 0)) {
            partial = dir.substr(0, i);
            if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

// A folder whose entries only the user (or the system) can change, as the user's own
// configuration folder is and /tmp is not.
bool isOwnFolder(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return (st.st_mode & S_IWOTH) == 0 && (st.st_uid == ::geteuid() || st.st_uid == 0);
}

// The account's home folder from the password database, when it names an absolute one.
std::optional<std::string> accountHome() {
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    int error;
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found || !found->pw_dir || found->pw_dir[0] != '/') return std::nullopt;
    return std::string(found->pw_dir);
}

// Writers of one store exclude each other for one read-merge-write. Each locks the store's
// folder and the lock file beside the store (which is all that writers before the folder
// lock took), so a lock file that cannot be opened still leaves the writers apart.
class StoreLock {
public:
    StoreLock(const std::string& dir, const std::string& lockFile) {
        folderFd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd_ < 0 || !lock(folderFd_)) folderError_ = release(folderFd_);
        fileFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fileFd_ < 0 || !lock(fileFd_)) fileError_ = release(fileFd_);
    }
    ~StoreLock() {
        release(folderFd_);
        release(fileFd_);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool held() const { return folderFd_ >= 0 || fileFd_ >= 0; }
    int folderError() const { return folderError_; }
    int fileError() const { return fileError_; }

private:
    static bool lock(int fd) {
        while (::flock(fd, LOCK_EX) != 0)
            if (errno != EINTR) return false;
        return true;
    }
    // Closes fd (if open) and answers the error that made it useless.
    static int release(int& fd) {
        int error = errno;
        if (fd >= 0) ::close(fd);
        fd = -1;
        return error;
    }

    int folderFd_ = -1;
    int fileFd_ = -1;
    int folderError_ = 0;
    int fileError_ = 0;
};

// A name beside the file that nothing holds yet: "<file>.<kind>-<ms>", numbered if need be.
std::string asideName(const std::string& file, const char* kind) {
    std::string base = file + "." + kind + "-" + std::to_string(static_cast<std::int64_t>(Clock::now() * 1000));
    std::string name = base;
    struct stat st {};
    for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

UserDefaults::FileStamp UserDefaults::stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileStamp{};
    return FileStamp{st.st_dev, st.st_ino, st.st_size,
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::string UserDefaults::defaultPath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else if (auto home = accountHome()) {
        base = *home + "/.config";
    } else {
        // Never a shared folder such as /tmp, where another user could plant the file or a link.
        return std::string();
    }
    return base + "/velmora-desktop/preferences.json";
}

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(standardMutex());
    auto& store = standardStore();
    if (!store) {
        std::string path = defaultPath();
        static bool told = false;
        if (path.empty() && !told) {
            told = true;
            std::fputs("velmora-desktop: no home folder for this account; preferences are kept in memory for this run\n",
                       stderr);
        }
        store = std::make_shared<UserDefaults>(path);
    }
    return *store;
}

void UserDefaults::setStandard(std::shared_ptr<UserDefaults> store) {
    std::lock_guard lock(standardMutex());
    standardStore() = std::move(store);
}

UserDefaults::UserDefaults(std::string filePath) : path_(std::move(filePath)) {}

std::string UserDefaults::dataPath() const {
    std::string current = path_;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string dir = folderOf(current);
        if (!isOwnFolder(dir)) return current;
        char target[PATH_MAX];
        ssize_t n = ::readlink(current.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return current;
        std::string next(target, static_cast<std::size_t>(n));
        current = next.front() == '/' ? next : (dir == "/" ? "" : dir) + "/" + next;
    }
    return current;
}

UserDefaults::Loaded UserDefaults::readFile(const std::string& file) const {
    Loaded loaded;
    loaded.stamp = stampOf(file);
    if (loaded.stamp.size < 0) return loaded;
    auto bytes = readRegularFile(file, 64ull << 20);
    auto members = bytes ? parseJsonObjectMembers(*bytes) : std::nullopt;
    if (!members) {
        loaded.state = LoadState::Damaged;
        return loaded;
    }
    for (auto& [key, value] : members->members)
        if (!value.isNull()) loaded.values.set(key, value);
    loaded.state = members->unreadable ? LoadState::Partial : LoadState::Good;
    if (members->unreadable) {
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0) loaded.mode = st.st_mode & 0777;
        loaded.bytes = std::move(*bytes);
    }
    return loaded;
}

void UserDefaults::refreshLocked() const {
    if (path_.empty()) return;
    std::string file = dataPath();
    if (loaded_ && stampOf(file) == stamp_) return;
    Loaded loaded = readFile(file);
    domain_ = std::move(loaded.values);
    stamp_ = loaded.stamp;
    loaded_ = true;
}

std::optional<Value> UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    refreshLocked();
    if (const Value* v = domain_.find(key)) return *v;
    if (const Value* v = global_.find(key)) return *v;
    return std::nullopt;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (!v || !v->isString()) return std::nullopt;
    return v->asString();
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return v ? v->integerReading().value_or(0) : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return v ? v->doubleReading().value_or(0) : 0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return v ? v->boolReading().value_or(false) : false;
}

void UserDefaults::logLockFailureOnce(const std::string& what, int error) {
    if (lockFailureLogged_) return;
    lockFailureLogged_ = true;
    std::fprintf(stderr, "velmora-desktop: cannot lock %s: %s\n", what.c_str(), std::strerror(error));
}

void UserDefaults::setObject(const std::string& key, const Value& value) {
    std::lock_guard lock(mutex_);
    auto change = [&](Dictionary& values) {
        if (value.isNull())
            values.erase(key);
        else
            values.set(key, value);
    };
    if (path_.empty()) {
        change(domain_);
        return;
    }
    std::string dir = folderOf(path_);
    makeDirectories(dir);
    StoreLock storeLock(dir, path_ + ".lock");
    if (storeLock.fileError()) logLockFailureOnce("the preferences lock file " + path_ + ".lock", storeLock.fileError());
    if (storeLock.folderError()) logLockFailureOnce("the preferences folder " + dir, storeLock.folderError());

    // Merge into what is on disk now, so another process's keys survive this write.
    std::string file = dataPath();
    Loaded loaded = readFile(file);
    change(loaded.values);
    // Nothing is written without mutual exclusion, and nothing over a file that held what
    // could not be read until the original is safe aside. The change is kept for this run.
    bool writable = storeLock.held();
    if (writable && loaded.state == LoadState::Damaged)
        writable = ::rename(file.c_str(), asideName(file, "damaged").c_str()) == 0;
    if (writable && loaded.state == LoadState::Partial)
        writable = writeFileAtomically(asideName(file, "unreadable"), loaded.bytes, loaded.mode);
    if (writable) {
        removeStaleTemporaryFiles(file);
        writeFileAtomically(file, toJson(Value(loaded.values)));
    }
    // The store answers the written value even when the disk refused it.
    domain_ = std::move(loaded.values);
    stamp_ = stampOf(file);
    loaded_ = true;
}

void UserDefaults::setGlobalObject(const std::string& key, const Value& value) {
    std::lock_guard lock(mutex_);
    if (value.isNull())
        global_.erase(key);
    else
        global_.set(key, value);
}

}  // namespace vlm::foundation
