/*
 * Lists one folder for a chooser. It iterates the folder with std::filesystem, skips names that
 * begin with a dot and stops at the bound. Each entry gets the type of the link itself, and
 * outside shared folders a link takes the type of what it leads to. The entries are then sorted
 * with folders first and by case-folded name. When the folder cannot be opened, the error text is
 * recorded; an error partway through ends the listing with the entries read so far.
 */
#include "platform/appkit/folder_listing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/foundation/file_reading.h"

namespace vlm::appkit {

namespace fs = std::filesystem;

namespace {

FolderEntry::Kind kindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return FolderEntry::Kind::Folder;
        case fs::file_type::regular: return FolderEntry::Kind::File;
        case fs::file_type::symlink: return FolderEntry::Kind::Link;
        case fs::file_type::not_found: return FolderEntry::Kind::File;  // gone since it was listed
        default: return FolderEntry::Kind::Other;
    }
}

std::string folded(const std::string& text) {
    std::string out = text;
    // Folds byte by byte with std::tolower.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

FolderListing listFolder(const std::string& folder, std::size_t maxEntries) {
    FolderListing listing;
    listing.folder = folder;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        listing.error = ec.message();
        return listing;
    }
    bool shared = foundation::isSharedFolder(folder);
    // An error from increment ends the loop, and no error is recorded for it.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // Hidden entries are skipped before this check, so they never count toward the bound;
        // truncated is set only when one more visible entry exists.
        if (listing.entries.size() >= maxEntries) {
            listing.truncated = true;
            break;
        }
        std::error_code entryError;
        auto type = it->symlink_status(entryError).type();
        if (type == fs::file_type::symlink && !shared) {
            // Outside shared folders a link shows what it leads to; a broken one stays a link.
            std::error_code followError;
            auto target = fs::status(it->path(), followError).type();
            if (!followError && target != fs::file_type::not_found) type = target;
        }
        listing.entries.push_back(FolderEntry{name, it->path().string(), kindOf(type)});
    }
    std::sort(listing.entries.begin(), listing.entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        bool aFolder = a.kind == FolderEntry::Kind::Folder, bFolder = b.kind == FolderEntry::Kind::Folder;
        if (aFolder != bFolder) return aFolder;
        std::string fa = folded(a.name), fb = folded(b.name);
        // Names that fold alike fall back to byte order, so "Readme" sorts before "readme" and the
        // order stays fixed.
        return fa != fb ? fa < fb : a.name < b.name;
    });
    return listing;
}

}  // namespace vlm::appkit
