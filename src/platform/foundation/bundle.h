#pragma once

#include <optional>
#include <string>

namespace vlm::foundation {

// The application bundle's resources. The folder is, in order: the one named by
// VELMORA_DESKTOP_RESOURCES, "resources" beside the executable (a build tree), or
// "../share/velmora-desktop" from the executable's folder (an install).
class Bundle {
public:
    static Bundle& main();

    const std::string& resourceDirectory() const { return resourceDirectory_; }
    void setResourceDirectory(std::string directory) { resourceDirectory_ = std::move(directory); }

    // Path of the resource "name.extension", or nothing when the bundle has none.
    std::optional<std::string> urlForResource(const std::string& name, const std::string& extension) const;

private:
    Bundle();
    std::string resourceDirectory_;
};

}  // namespace vlm::foundation
