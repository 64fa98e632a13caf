#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/react/js_side.h"

namespace vlm::testing {

// A JavaScript side that records what reaches it, in order. Safe from the JavaScript queue.
class RecordingJsSide : public react::JsSide {
public:
    struct Message {
        std::string kind;  // "event", "viewEvent", "run", "stop"
        std::string module;  // module of an event, or the module name of a run
        std::string name;    // event name
        std::int64_t tag = 0;
        foundation::Value body;
    };

    void moduleEvent(const std::string& module, const std::string& name, const foundation::Value& body) override {
        add({"event", module, name, 0, body});
    }
    void viewEvent(std::int64_t tag, const std::string& name, const foundation::Value& body) override {
        add({"viewEvent", "", name, tag, body});
    }
    void runApplication(std::int64_t rootTag, const std::string& moduleName, const foundation::Value& props) override {
        add({"run", moduleName, "", rootTag, props});
    }
    void stopApplication(std::int64_t rootTag) override { add({"stop", "", "", rootTag, {}}); }

    std::vector<Message> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    // Messages of one kind ("event", "viewEvent", ...).
    std::vector<Message> ofKind(const std::string& kind) const {
        std::vector<Message> out;
        for (auto& m : messages())
            if (m.kind == kind) out.push_back(m);
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }

private:
    void add(Message m) {
        std::lock_guard lock(mutex_);
        messages_.push_back(std::move(m));
    }
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
};

}  // namespace vlm::testing
