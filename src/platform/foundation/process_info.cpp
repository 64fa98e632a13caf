/*
 * Answers process facts on demand: the argument list is a function-local static that setArguments
 * replaces and arguments returns by reference, and the environment is read through getenv on each
 * call.
 */
#include "platform/foundation/process_info.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

namespace vlm::foundation {

namespace {
std::vector<std::string>& storedArguments() {
    static std::vector<std::string> args;
    return args;
}
}  // namespace

const std::vector<std::string>& ProcessInfo::arguments() { return storedArguments(); }

void ProcessInfo::setArguments(std::vector<std::string> arguments) { storedArguments() = std::move(arguments); }

std::optional<std::string> ProcessInfo::environmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string ProcessInfo::executablePath() {
    char buffer[PATH_MAX];
    // readlink adds no terminating NUL, so the string is built from the returned length; a failure
    // or an empty result gives an empty path.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace vlm::foundation
