#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <sys/types.h>

#include "platform/foundation/value.h"

namespace vlm::foundation {

// The per-user preferences store: the application's own domain, persisted as a JSON object
// in a file, over the system-wide domain (in memory; the system's own settings such as the
// interface style). Reads and writes are safe from any thread. Every write merges into what
// is on disk under a lock and replaces the file atomically, so two processes writing
// different keys lose neither.
//
// What a person stored is never thrown away: a damaged file reads as empty and is renamed
// aside ("<file>.damaged-<ms>") before anything new is written; a value that cannot be read
// (nested too deep, a number out of range, invalid UTF-8) reads as absent while the other
// values keep working, and the file that held it is copied aside ("<file>.unreadable-<ms>")
// before it is rewritten. A stored null is an absent value.
//
// When the file is a symbolic link in a folder only its owner can change (the dotfiles
// set-up), the store reads through it and replaces the link's target, so the link stays.
// A link in a folder anyone may write to is never followed.
class UserDefaults {
public:
    // The store at defaultPath(), or in memory when there is no home folder to keep it in.
    static UserDefaults& standard();
    // Replaces the standard store (tests point it at a temporary folder).
    static void setStandard(std::shared_ptr<UserDefaults> store);
    // $XDG_CONFIG_HOME/velmora-desktop/preferences.json, else the same under the home folder's
    // .config ($HOME, else the account's home in the password database); empty when there is
    // no home folder at all.
    static std::string defaultPath();

    // An empty path keeps the store in memory, for this run only.
    explicit UserDefaults(std::string filePath);

    std::optional<Value> objectForKey(const std::string& key) const;
    // Absent or not a text: nothing.
    std::optional<std::string> stringForKey(const std::string& key) const;
    // Absent or without an integer reading: 0.
    std::int64_t integerForKey(const std::string& key) const;
    // Absent or without a double reading: 0.
    double doubleForKey(const std::string& key) const;
    // Absent or without a boolean reading: false.
    bool boolForKey(const std::string& key) const;

    // A null value removes the key.
    void setObject(const std::string& key, const Value& value);
    void setBool(const std::string& key, bool value) { setObject(key, Value(value)); }
    void setInteger(const std::string& key, std::int64_t value) { setObject(key, Value(value)); }
    void setDouble(const std::string& key, double value) { setObject(key, Value(value)); }
    void removeObject(const std::string& key) { setObject(key, Value()); }

    // The system-wide domain, read after the application's own.
    void setGlobalObject(const std::string& key, const Value& value);

    const std::string& filePath() const { return path_; }

private:
    struct FileStamp {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = -1;
        std::int64_t mtimeNs = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    // Missing: no file. Partial: some values could not be read. Damaged: nothing could.
    enum class LoadState { Missing, Good, Partial, Damaged };
    struct Loaded {
        LoadState state = LoadState::Missing;
        Dictionary values;
        FileStamp stamp;
        std::string bytes;  // the file as read, for a copy aside
        mode_t mode = 0600;
    };

    static FileStamp stampOf(const std::string& path);
    std::string dataPath() const;
    Loaded readFile(const std::string& file) const;
    void refreshLocked() const;
    bool writeLocked(const Dictionary& values);
    void logLockFailureOnce(const std::string& what, int error);

    std::string path_;
    mutable std::mutex mutex_;
    mutable Dictionary domain_;
    mutable FileStamp stamp_;
    mutable bool loaded_ = false;
    bool lockFailureLogged_ = false;
    Dictionary global_;
};

}  // namespace vlm::foundation
