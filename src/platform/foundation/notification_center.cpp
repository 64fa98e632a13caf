/*
 * Keeps a mutex-guarded list of registrations, each pairing an observer key, a name and an
 * optional sender filter with a shared callback and a shared liveness flag. post copies the
 * matching registrations under the lock and runs them after releasing it, so removal by an earlier
 * callback or by another thread still takes effect mid-delivery. While suspended, Hold
 * registrations are queued in held_ with their notification and replayed when setSuspended(false)
 * swaps the queue out.
 */
#include "platform/foundation/notification_center.h"

#include <algorithm>

namespace vlm::foundation {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter& NotificationCenter::distributedCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, std::string name, const Object* sender, Callback callback,
                                     SuspensionBehavior behavior) {
    std::lock_guard lock(mutex_);
    // The callback and the flag sit behind shared_ptr so that copies taken by post share them with
    // the stored registration; the flag starts true.
    registrations_.push_back(Registration{observer, std::move(name), sender,
                                          std::make_shared<Callback>(std::move(callback)), behavior,
                                          std::make_shared<bool>(true)});
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name, const Object* sender) {
    std::lock_guard lock(mutex_);
    // A null sender here widens the removal to every sender; each match's flag is cleared before
    // it is dropped, so copies a post already holds see the removal.
    std::erase_if(registrations_, [&](const Registration& r) {
        bool match = r.observer == observer && r.name == name && (sender == nullptr || r.sender == sender);
        if (match) *r.live = false;
        return match;
    });
}

void NotificationCenter::removeObserver(const void* observer) {
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [&](const Registration& r) {
        if (r.observer == observer) *r.live = false;
        return r.observer == observer;
    });
}

bool NotificationCenter::matches(const Registration& r, const Notification& n) const {
    return r.name == n.name && (r.sender == nullptr || r.sender == n.object.get());
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<Registration> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& r : registrations_) {
            if (!matches(r, notification)) continue;
            // Entries are queued per registration, so one post that reaches two Hold observers
            // queues two entries.
            if (suspended_ && r.behavior == SuspensionBehavior::Hold)
                held_.emplace_back(notification, r);
            else
                targets.push_back(r);
        }
    }
    for (const auto& r : targets) {
        // Skips an observer removed by an earlier observer of this same post. The flag is
        // read under the lock so that removal on another thread is seen consistently.
        bool live;
        {
            std::lock_guard lock(mutex_);
            live = *r.live;
        }
        if (live) (*r.callback)(notification);
    }
}

void NotificationCenter::post(std::string name, ObjectPtr object, std::optional<Value> userInfo) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

void NotificationCenter::setSuspended(bool suspended) {
    // Resuming replays entries in the order they were queued, checking each flag as post does.
    std::vector<std::pair<Notification, Registration>> release;
    {
        std::lock_guard lock(mutex_);
        suspended_ = suspended;
        if (!suspended) release.swap(held_);
    }
    for (const auto& [n, r] : release) {
        bool live;
        {
            std::lock_guard lock(mutex_);
            live = *r.live;
        }
        if (live) (*r.callback)(n);
    }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(registrations_.begin(), registrations_.end(), [&](const Registration& r) { return r.name == name; }));
}

}  // namespace vlm::foundation
