#pragma once

#include <string>
#include <string_view>

namespace vlm::foundation {

// Base64 of the bytes (RFC 4648 standard alphabet, with padding, no line breaks).
std::string base64Encode(std::string_view data);

}  // namespace vlm::foundation
