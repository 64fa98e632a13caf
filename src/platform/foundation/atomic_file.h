#pragma once

#include <string>
#include <string_view>

namespace vlm::foundation {

// Writes a whole file the safe way: a new temporary file with a random name is created
// exclusively (owner-only) in the destination's folder, filled, then renamed over the
// destination. A symlink planted at the destination is replaced, never followed, and no
// temporary name can be pre-planted. Readers see the old or the new file, never a mixture.
// Answers whether the file was written; the temporary file is removed on failure.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace vlm::foundation
