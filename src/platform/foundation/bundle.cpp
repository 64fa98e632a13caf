/*
 * Finds the resource folder once, when main() first builds the shared bundle, and resolves
 * resource names inside it. A non-empty environment setting wins; otherwise the first existing
 * folder among the two beside the executable is used; otherwise the build-tree path is kept even
 * though it is missing.
 */
#include "platform/foundation/bundle.h"

#include <sys/stat.h>

#include "platform/foundation/process_info.h"

namespace vlm::foundation {

namespace {
bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

Bundle::Bundle() {
    if (auto dir = ProcessInfo::environmentValue("VELMORA_DESKTOP_RESOURCES"); dir && !dir->empty()) {
        resourceDirectory_ = *dir;
        return;
    }
    std::string exe = ProcessInfo::executablePath();
    // With no slash in the path, rfind gives npos and substr keeps the whole path as the folder.
    std::string exeDir = exe.substr(0, exe.rfind('/'));
    for (const std::string& candidate : {exeDir + "/resources", exeDir + "/../share/velmora-desktop"}) {
        if (isDirectory(candidate)) {
            resourceDirectory_ = candidate;
            return;
        }
    }
    resourceDirectory_ = exeDir + "/resources";
}

std::optional<std::string> Bundle::urlForResource(const std::string& name, const std::string& extension) const {
    std::string path = resourceDirectory_ + "/" + name + (extension.empty() ? "" : "." + extension);
    // Only a regular file counts; a folder or a missing file by that name answers nothing.
    if (!isFile(path)) return std::nullopt;
    return path;
}

}  // namespace vlm::foundation
