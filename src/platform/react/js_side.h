#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/value.h"

namespace vlm::react {

// The JavaScript side as the native side sees it. Every call arrives on the JavaScript
// queue, in the order the things happened.
class JsSide {
public:
    virtual ~JsSide() = default;
    virtual void moduleEvent(const std::string& module, const std::string& name, const foundation::Value& body) = 0;
    virtual void viewEvent(std::int64_t tag, const std::string& name, const foundation::Value& body) = 0;
    virtual void runApplication(std::int64_t rootTag, const std::string& moduleName,
                                const foundation::Value& initialProps) = 0;
    virtual void stopApplication(std::int64_t rootTag) = 0;
};

}  // namespace vlm::react
