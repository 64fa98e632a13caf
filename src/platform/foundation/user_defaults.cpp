#include "platform/foundation/user_defaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_reading.h"
#include "platform/foundation/json.h"

namespace vlm::foundation {

namespace {

std::mutex& standardMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<UserDefaults>& standardStore() {
    static std::shared_ptr<UserDefaults> store;
    return store;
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

// Serialises writers across processes for the duration of one read-merge-write.
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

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
    } else {
        base = "/tmp";
    }
    return base + "/velmora-desktop/preferences.json";
}

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(standardMutex());
    auto& store = standardStore();
    if (!store) store = std::make_shared<UserDefaults>(defaultPath());
    return *store;
}

void UserDefaults::setStandard(std::shared_ptr<UserDefaults> store) {
    std::lock_guard lock(standardMutex());
    standardStore() = std::move(store);
}

UserDefaults::UserDefaults(std::string filePath) : path_(std::move(filePath)) {}

UserDefaults::LoadState UserDefaults::readFile(Dictionary& out, FileStamp& stamp) const {
    out = Dictionary();
    stamp = stampOf(path_);
    if (stamp.size < 0) return LoadState::Missing;
    auto bytes = readRegularFile(path_, 64ull << 20);
    if (!bytes) return LoadState::Damaged;
    auto parsed = parseJson(*bytes);
    if (!parsed || !parsed->isDict()) return LoadState::Damaged;
    out = parsed->asDict();
    return LoadState::Good;
}

void UserDefaults::refreshLocked() const {
    if (loaded_ && stampOf(path_) == stamp_) return;
    readFile(domain_, stamp_);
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

void UserDefaults::setObject(const std::string& key, const Value& value) {
    std::lock_guard lock(mutex_);
    auto slash = path_.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path_.substr(0, slash);
    makeDirectories(dir);
    FileLock fileLock(path_ + ".lock");

    // Merge into what is on disk now, so another process's keys survive this write.
    Dictionary current;
    FileStamp stamp;
    if (readFile(current, stamp) == LoadState::Damaged) {
        auto aside = path_ + ".damaged-" + std::to_string(static_cast<std::int64_t>(Clock::now() * 1000));
        ::rename(path_.c_str(), aside.c_str());
    }
    if (value.isNull())
        current.erase(key);
    else
        current.set(key, value);
    writeFileAtomically(path_, toJson(Value(current)));
    // The store answers the written value even when the disk refused it.
    domain_ = std::move(current);
    stamp_ = stampOf(path_);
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
