#pragma once

#include "platform/react/dependency_provider.h"

namespace vlm::shell {

// The application's list for the framework: its additional renderer components.
class AppDependencyProvider : public react::DependencyProvider {
public:
    std::map<std::string, std::string> thirdPartyFabricComponents() const override;
};

}  // namespace vlm::shell
