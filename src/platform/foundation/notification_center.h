#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"

namespace vlm::foundation {

struct Notification {
    std::string name;
    ObjectPtr object;                // the sender, or null
    std::optional<Value> userInfo;   // a dictionary, or absent
};

// How an observer of a suspended centre is served.
enum class SuspensionBehavior { Hold, DeliverImmediately };

// Delivers each posted notification synchronously, on the posting thread, to the observers
// registered at that moment. Safe to use from any thread; no lock is held while an observer
// runs, so observers may post, add or remove observers themselves.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    // The default in-process centre and the system-wide (distributed) one.
    static NotificationCenter& defaultCenter();
    static NotificationCenter& distributedCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // A null sender observes the name from any sender.
    void addObserver(const void* observer, std::string name, const Object* sender, Callback callback,
                     SuspensionBehavior behavior = SuspensionBehavior::Hold);
    // Removes the observer's registrations for that name and sender (a null sender: all).
    void removeObserver(const void* observer, const std::string& name, const Object* sender = nullptr);
    void removeObserver(const void* observer);

    void post(const Notification& notification);
    void post(std::string name, ObjectPtr object = nullptr, std::optional<Value> userInfo = std::nullopt);

    // While suspended, observers that asked to be held get their notifications on resumption.
    void setSuspended(bool suspended);

    std::size_t observerCount(const std::string& name) const;

private:
    struct Registration {
        const void* observer;
        std::string name;
        const Object* sender;
        std::shared_ptr<Callback> callback;
        SuspensionBehavior behavior;
        std::shared_ptr<bool> live;  // cleared on removal, so a post in flight skips it
    };
    bool matches(const Registration& r, const Notification& n) const;

    mutable std::mutex mutex_;
    std::vector<Registration> registrations_;
    bool suspended_ = false;
    std::vector<std::pair<Notification, Registration>> held_;
};

}  // namespace vlm::foundation
