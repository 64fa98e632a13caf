#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vlm::foundation {

struct FileReadError {
    int code = 0;             // errno
    std::string description;  // the platform's description of the failure
};

struct FileReadResult {
    std::optional<std::string> data;  // the bytes, when read
    std::optional<FileReadError> error;
};

// Size of the file at a path (following links, as a chosen file does), or nothing.
std::optional<std::uint64_t> fileSize(const std::string& path);

// Reads a whole file into memory; a failure carries the platform's description.
FileReadResult readWholeFile(const std::string& path);

// Reads a file only when the path itself is a regular file (no symlink followed, no FIFO or
// device opened, so a planted special file can neither redirect nor block the read) of at
// most maxBytes. In a folder anyone may write to (such as /tmp), a file that another user
// owns is not read either: anyone could have planted it. Anything else answers nothing.
std::optional<std::string> readRegularFile(const std::string& path, std::uint64_t maxBytes);

// Whether a folder is one anyone may write to (world-writable, as /tmp is).
bool isSharedFolder(const std::string& dir);

}  // namespace vlm::foundation
