#include "platform/appkit/open_panel.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>

#include "platform/foundation/path_components.h"

namespace vlm::appkit {

namespace fs = std::filesystem;

namespace {

std::atomic<int> nextPanelNumber{1};

// Panels are main-thread objects; the list keeps a begun panel alive until it closes.
std::vector<std::shared_ptr<OpenPanel>>& visiblePanels() {
    static std::vector<std::shared_ptr<OpenPanel>> panels;
    return panels;
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

OpenPanel::OpenPanel() : panelNumber_(nextPanelNumber++) {}

std::shared_ptr<OpenPanel> OpenPanel::openPanel() { return std::make_shared<OpenPanel>(); }

std::vector<std::shared_ptr<OpenPanel>> OpenPanel::openPanels() { return visiblePanels(); }

void OpenPanel::beginWithCompletionHandler(CompletionHandler handler) {
    if (visible_) return;
    handler_ = std::move(handler);
    url_.reset();
    visible_ = true;
    visiblePanels().push_back(self<OpenPanel>());
}

std::optional<std::string> OpenPanel::acceptablePath(const std::string& path) const {
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    fs::path chosen = path;
    if (resolvesAliases_ && fs::is_symlink(fs::symlink_status(chosen, ec))) {
        fs::path target = fs::canonical(chosen, ec);
        // A link that leads nowhere cannot be resolved: it is handed out as it is.
        if (!ec) chosen = target;
    }
    fs::file_status status = fs::status(chosen, ec);
    if (fs::is_directory(status)) {
        if (!canChooseDirectories_) return std::nullopt;
        return chosen.string();
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) return std::nullopt;
    if (!canChooseFiles_) return std::nullopt;
    if (allowedFileTypes_ && !allowedFileTypes_->empty()) {
        std::string ext = lowercased(foundation::pathExtension(chosen.string()));
        bool allowed = std::any_of(allowedFileTypes_->begin(), allowedFileTypes_->end(),
                                   [&](const std::string& type) { return !ext.empty() && lowercased(type) == ext; });
        if (!allowed) return std::nullopt;
    }
    return chosen.string();
}

void OpenPanel::endWithResponse(ModalResponse response, std::optional<std::string> url) {
    if (!visible_) return;
    visible_ = false;
    url_ = response == ModalResponse::OK ? std::move(url) : std::nullopt;
    auto keepAlive = self<OpenPanel>();
    std::erase(visiblePanels(), keepAlive);
    auto handler = std::move(handler_);
    handler_ = nullptr;
    if (handler) handler(response);
}

}  // namespace vlm::appkit
