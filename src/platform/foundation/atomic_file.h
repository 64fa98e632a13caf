#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace vlm::foundation {

// Writes a whole file the safe way: a new temporary file with a random name is created
// exclusively in the destination's folder, given its final mode, filled, then renamed over
// the destination. A symlink planted at the destination is replaced, never followed, and no
// temporary name can be pre-planted. Readers see the old or the new file, never a mixture,
// and never with a passing mode. The final mode is the given one, else that of the file
// being replaced when it is the caller's own, else what the umask leaves of 0666.
// Answers whether the file was written; the temporary file is removed on failure.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::optional<mode_t> mode = std::nullopt);

// Removes the temporary files that writers of this path were killed before renaming: only
// names writeFileAtomically makes for it, only the caller's own regular files, and only
// when the process that made one is gone or it is an hour old. For callers that hold a
// lock over every writer of the path, so that no live write loses its file.
void removeStaleTemporaryFiles(const std::string& path);

}  // namespace vlm::foundation
