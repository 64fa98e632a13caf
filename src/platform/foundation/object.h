#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace vlm::foundation {

// Raised by key-value lookup of a key an object does not answer.
class UndefinedKeyError : public std::runtime_error {
public:
    explicit UndefinedKeyError(const std::string& key)
        : std::runtime_error("this object is not key value coding-compliant for the key " + key) {}
};

// Root of every platform object that can be a notification sender, a menu target or a
// key-value lookup subject. Owned by std::shared_ptr.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    // Target-action by name: an object publishes the actions it answers.
    virtual bool respondsToSelector(const std::string& /*selector*/) const { return false; }
    // Runs the named action with the sender; answers whether it was handled.
    virtual bool performSelector(const std::string& /*selector*/, const std::shared_ptr<Object>& /*sender*/) {
        return false;
    }

    // Key-value lookup; unknown keys raise UndefinedKeyError.
    virtual std::shared_ptr<Object> valueForKey(const std::string& key) const { throw UndefinedKeyError(key); }

    template <typename T>
    std::shared_ptr<T> self() { return std::static_pointer_cast<T>(shared_from_this()); }
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace vlm::foundation
