#pragma once

#include <map>
#include <string>

namespace vlm::react {

// What the application lists for the framework: its additional renderer components,
// from the name the JavaScript side uses to the class that implements it.
class DependencyProvider {
public:
    virtual ~DependencyProvider() = default;
    virtual std::map<std::string, std::string> thirdPartyFabricComponents() const = 0;
};

}  // namespace vlm::react
