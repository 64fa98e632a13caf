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

// Reads a whole file into memory; a failure carries the platform's description.
FileReadResult readWholeFile(const std::string& path);

// A bounded read of a file someone chose.
struct LimitedFileRead {
    std::optional<std::string> data;  // the whole file, when read
    std::optional<FileReadError> error;
    // Instead of data: the file is longer than the limit; its length as far as it is known.
    std::optional<std::uint64_t> lengthOverLimit;
};

// Reads a file a person chose without ever blocking on it and without holding more than
// maxBytes + 1 of its bytes (UINT64_MAX: no limit). It is opened without waiting (a FIFO or a
// device put in its place cannot stall the read) and without following a link in its place,
// and read only when the opened file is a regular one. A file that would make the reader wait
// for data (a kernel pseudo-file) is a read error, not a wait. A file longer than maxBytes, by
// its size or by what it yields, is refused before its reading or as soon as that shows.
LimitedFileRead readFileWithLimit(const std::string& path, std::uint64_t maxBytes);

// Reads a file only when the path itself is a regular file (no symlink followed, no FIFO or
// device opened, so a planted special file can neither redirect nor block the read) of at
// most maxBytes. In a folder anyone may write to (such as /tmp), a file that another user
// owns is not read either: anyone could have planted it. Anything else answers nothing.
std::optional<std::string> readRegularFile(const std::string& path, std::uint64_t maxBytes);

// Whether a folder is one anyone may write to (world-writable, as /tmp is).
bool isSharedFolder(const std::string& dir);

}  // namespace vlm::foundation
