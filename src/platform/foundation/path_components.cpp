/*
 * Splits file paths on '/' with plain string work; pathExtension cuts the name that
 * lastPathComponent gives at its last dot.
 */
#include "platform/foundation/path_components.h"

namespace vlm::foundation {

std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // Trailing slashes are gone by now, so "a/b/" gives "b", while a lone "/" is kept whole.
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos || path.size() == 1) return std::string(path);
    return std::string(path.substr(slash + 1));
}

std::string pathExtension(std::string_view path) {
    std::string name = lastPathComponent(path);
    auto dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return name.substr(dot + 1);
}

}  // namespace vlm::foundation
