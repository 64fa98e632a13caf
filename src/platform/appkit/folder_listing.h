#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vlm::appkit {

// One entry of a folder as a chooser shows it.
struct FolderEntry {
    enum class Kind {
        Folder,
        File,
        // A symbolic link that was not followed (in a shared folder): what it leads to is unknown.
        Link,
        // A device, pipe or socket.
        Other,
    };
    std::string name;
    std::string path;
    Kind kind = Kind::File;
};

// What a folder holds: folders first, then everything else, each by name (case folded).
// Hidden entries (names beginning with a dot) are left out.
struct FolderListing {
    std::string folder;
    std::vector<FolderEntry> entries;
    // More entries were there than the bound let through.
    bool truncated = false;
    // Why the folder could not be read (empty when it could).
    std::string error;
};

// Reads the folder, keeping at most `maxEntries` entries. In a shared folder links are listed
// as links without looking at what they point to; elsewhere a link takes the kind of what it
// leads to. Blocks on the file system: call it off the main thread.
FolderListing listFolder(const std::string& folder, std::size_t maxEntries);

}  // namespace vlm::appkit
