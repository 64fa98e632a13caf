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
// is on disk under a file lock and replaces the file atomically, so two processes writing
// different keys lose neither. A damaged file reads as empty and is kept aside, renamed,
// before anything new is written.
class UserDefaults {
public:
    // The store under $XDG_CONFIG_HOME/velmora-desktop (else ~/.config/velmora-desktop).
    static UserDefaults& standard();
    // Replaces the standard store (tests point it at a temporary folder).
    static void setStandard(std::shared_ptr<UserDefaults> store);
    static std::string defaultPath();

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
    enum class LoadState { Missing, Good, Damaged };

    static FileStamp stampOf(const std::string& path);
    void refreshLocked() const;
    LoadState readFile(Dictionary& out, FileStamp& stamp) const;

    std::string path_;
    mutable std::mutex mutex_;
    mutable Dictionary domain_;
    mutable FileStamp stamp_;
    mutable bool loaded_ = false;
    Dictionary global_;
};

}  // namespace vlm::foundation
