#pragma once

#include <string>

namespace vlm::react {
class Bridge;
class DependencyProvider;
}  // namespace vlm::react

namespace vlm::javascript {

// `modules()`: [{"name", "methods": [{"name", "kind"}], "emitsEvents"}] of the bridge's modules.
std::string describeModules(react::Bridge& bridge);
// `viewTypes()`: [{"name", "props": [{"name", "kind"}], "commands", "events"}] of every view
// type the renderer may create (the registered ones and the application's components);
// "testID" and "accessibilityLabel" are properties of every type.
std::string describeViewTypes(const react::DependencyProvider* provider);

}  // namespace vlm::javascript
