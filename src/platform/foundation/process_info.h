#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vlm::foundation {

// The process's launch arguments (program path first) and environment.
class ProcessInfo {
public:
    static const std::vector<std::string>& arguments();
    static void setArguments(std::vector<std::string> arguments);
    // Read at the moment of the call, not cached from the launch.
    static std::optional<std::string> environmentValue(const std::string& name);
    // Path of the running executable, for finding the application's resources.
    static std::string executablePath();
};

}  // namespace vlm::foundation
