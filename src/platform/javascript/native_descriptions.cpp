/*
 * Serialises the bridge's modules and the available view types to JSON for the JavaScript side.
 * Each module is described by its name, its exported methods and whether it emits events. View
 * types come from the component registry first, then from the dependency provider's third-party
 * components. Each type passes through a helper that guarantees the shared testID and
 * accessibilityLabel properties.
 */
#include "platform/javascript/native_descriptions.h"

#include <algorithm>

#include "platform/foundation/json.h"
#include "platform/react/bridge.h"
#include "platform/react/component.h"
#include "platform/react/dependency_provider.h"
#include "platform/react/event_emitter.h"

namespace vlm::javascript {

using foundation::Array;
using foundation::Dictionary;

std::string describeModules(react::Bridge& bridge) {
    Array modules;
    for (const auto& name : bridge.moduleNames()) {
        auto module = bridge.moduleForName(name);
        // Names whose module cannot be resolved are left out.
        if (!module) continue;
        Array methods;
        // Only promise methods are marked "promise"; every other kind is reported as "void".
        for (const auto& m : module->exportedMethods())
            methods.push_back(Dictionary{{"name", m.name},
                                         {"kind", m.kind == react::ExportedMethod::Kind::Promise ? "promise" : "void"}});
        bool emits = std::dynamic_pointer_cast<react::EventEmitterModule>(module) != nullptr;
        modules.push_back(Dictionary{{"name", name}, {"methods", methods}, {"emitsEvents", emits}});
    }
    return foundation::toJson(modules);
}

namespace {

foundation::Value describe(const std::string& name, const react::ViewTypeDescription& d) {
    Array props;
    bool hasTestID = false, hasLabel = false;
    for (const auto& p : d.props) {
        props.push_back(Dictionary{{"name", p.name}, {"kind", p.kind}});
        hasTestID = hasTestID || p.name == "testID";
        hasLabel = hasLabel || p.name == "accessibilityLabel";
    }
    // The shared properties are appended after the type's own properties, as text, and only when
    // the type did not declare them already.
    if (!hasTestID) props.push_back(Dictionary{{"name", "testID"}, {"kind", "text"}});
    if (!hasLabel) props.push_back(Dictionary{{"name", "accessibilityLabel"}, {"kind", "text"}});
    Array commands(d.commands.begin(), d.commands.end());
    Array events(d.events.begin(), d.events.end());
    return Dictionary{{"name", name}, {"props", props}, {"commands", commands}, {"events", events}};
}

}  // namespace

std::string describeViewTypes(const react::DependencyProvider* provider) {
    Array types;
    std::vector<std::string> seen;
    for (const auto& name : react::ComponentRegistry::typeNames()) {
        types.push_back(describe(name, react::ComponentRegistry::descriptionOf(name).value_or(react::ViewTypeDescription{})));
        seen.push_back(name);
    }
    if (provider)
        for (const auto& [name, className] : provider->thirdPartyFabricComponents()) {
            // Names already listed from the registry are skipped, and a component whose class is
            // not registered is dropped.
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
            if (!react::ComponentRegistry::classNamed(className)) continue;
            auto d = react::ComponentRegistry::descriptionOf(className);
            // The class's description is tried first and the component name next; with neither,
            // the type is still listed with just the shared properties.
            if (!d) d = react::ComponentRegistry::descriptionOf(name);
            types.push_back(describe(name, d.value_or(react::ViewTypeDescription{})));
        }
    return foundation::toJson(types);
}

}  // namespace vlm::javascript
