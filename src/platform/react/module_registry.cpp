/*
 * Keeps module factories in a vector in registration order, the order in which the bridge creates
 * them at start; a class name registered twice keeps both entries.
 */
#include "platform/react/native_module.h"

namespace vlm::react {

namespace {
std::vector<std::pair<std::string, ModuleRegistry::Factory>>& registered() {
    static std::vector<std::pair<std::string, ModuleRegistry::Factory>> classes;
    return classes;
}
}  // namespace

bool ModuleRegistry::registerClass(const std::string& className, Factory factory) {
    registered().emplace_back(className, std::move(factory));
    return true;
}

const std::vector<std::pair<std::string, ModuleRegistry::Factory>>& ModuleRegistry::classes() { return registered(); }

}  // namespace vlm::react
