#pragma once

#include <string>
#include <string_view>

namespace vlm::foundation {

// The last component of a file path: the file's name, extension included.
std::string lastPathComponent(std::string_view path);

// The path's extension: the text after the final dot of its last component, without the dot
// (".png" has the extension "png"); empty when the name has no dot.
std::string pathExtension(std::string_view path);

}  // namespace vlm::foundation
