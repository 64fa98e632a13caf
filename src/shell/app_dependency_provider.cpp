#include "shell/app_dependency_provider.h"

namespace vlm::shell {

std::map<std::string, std::string> AppDependencyProvider::thirdPartyFabricComponents() const {
    // Built once, on the first request; the class is found by its name at that moment.
    static const std::map<std::string, std::string> table = {{"VLMMacTextView", "VLMMacTextView"}};
    return table;
}

}  // namespace vlm::shell
