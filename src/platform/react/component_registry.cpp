/*
 * Keeps process-wide maps from names to view-type factories, component-class factories and
 * description makers. Each map is a function-local static, so the registration macros can run from
 * static initialisers in any order. The description map has its own mutex because descriptions may
 * be asked for from any thread. factoryFor, descriptionOf and typeNames add the built-in types
 * once, on first use.
 */
#include <map>
#include <mutex>

#include "platform/react/component.h"

namespace vlm::react {

namespace {
std::map<std::string, ComponentFactory>& types() {
    static std::map<std::string, ComponentFactory> map;
    return map;
}
std::map<std::string, ComponentFactory>& classes() {
    static std::map<std::string, ComponentFactory> map;
    return map;
}
struct Descriptions {
    std::mutex mutex;
    std::map<std::string, ViewTypeDescriber> describers;
};
Descriptions& descriptions() {
    static Descriptions d;
    return d;
}
void registerBuiltInsOnce() {
    static std::once_flag builtIns;
    // call_once runs the registration exactly once, even when several threads ask first at the
    // same time.
    std::call_once(builtIns, registerBuiltInViewTypes);
}
const ComponentFactory* lookup(const std::map<std::string, ComponentFactory>& map, const std::string& name) {
    auto it = map.find(name);
    // The returned pointer stays valid across later inserts, since std::map does not move its
    // elements; registering the same name again replaces the factory it points to.
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

bool ComponentRegistry::registerType(const std::string& typeName, ComponentFactory factory) {
    // A later registration under the same name replaces the earlier factory.
    types()[typeName] = std::move(factory);
    return true;
}

const ComponentFactory* ComponentRegistry::factoryFor(const std::string& typeName) {
    // The framework's own types are registered on first use, so nothing depends on which of
    // the library's objects the linker happened to keep.
    registerBuiltInsOnce();
    return lookup(types(), typeName);
}

bool ComponentRegistry::registerClass(const std::string& className, ComponentFactory factory) {
    classes()[className] = std::move(factory);
    return true;
}

const ComponentFactory* ComponentRegistry::classNamed(const std::string& className) {
    // Does not trigger the built-ins, which register only types and descriptions.
    return lookup(classes(), className);
}

}  // namespace vlm::react

namespace vlm::react {

bool ComponentRegistry::registerDescription(const std::string& name, ViewTypeDescriber describer) {
    auto& d = descriptions();
    std::lock_guard lock(d.mutex);
    d.describers[name] = std::move(describer);
    return true;
}

std::optional<ViewTypeDescription> ComponentRegistry::descriptionOf(const std::string& name) {
    registerBuiltInsOnce();
    ViewTypeDescriber describer;
    {
        auto& d = descriptions();
        std::lock_guard lock(d.mutex);
        auto it = d.describers.find(name);
        if (it == d.describers.end()) return std::nullopt;
        // The describer is copied out so it runs without the lock held, and can therefore call
        // back into the registry.
        describer = it->second;
    }
    return describer();
}

std::vector<std::string> ComponentRegistry::typeNames() {
    registerBuiltInsOnce();
    std::vector<std::string> names;
    for (const auto& [name, factory] : types()) names.push_back(name);
    return names;
}

}  // namespace vlm::react
