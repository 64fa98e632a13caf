#pragma once

#include "platform/react/js_side.h"

namespace vlm::automation {

// The JavaScript side played by the test driver: what reaches it is written as messages.
class AutomationJsSide : public react::JsSide {
public:
    void moduleEvent(const std::string& module, const std::string& name, const foundation::Value& body) override;
    void viewEvent(std::int64_t tag, const std::string& name, const foundation::Value& body) override;
    void runApplication(std::int64_t rootTag, const std::string& moduleName, const foundation::Value& props) override;
    void stopApplication(std::int64_t rootTag) override;
};

}  // namespace vlm::automation
