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
const ComponentFactory* lookup(const std::map<std::string, ComponentFactory>& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

bool ComponentRegistry::registerType(const std::string& typeName, ComponentFactory factory) {
    types()[typeName] = std::move(factory);
    return true;
}

const ComponentFactory* ComponentRegistry::factoryFor(const std::string& typeName) {
    // The framework's own types are registered on first use, so nothing depends on which of
    // the library's objects the linker happened to keep.
    static std::once_flag builtIns;
    std::call_once(builtIns, registerBuiltInViewTypes);
    return lookup(types(), typeName);
}

bool ComponentRegistry::registerClass(const std::string& className, ComponentFactory factory) {
    classes()[className] = std::move(factory);
    return true;
}

const ComponentFactory* ComponentRegistry::classNamed(const std::string& className) {
    return lookup(classes(), className);
}

}  // namespace vlm::react
