#include "platform/appkit/open_panel.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/appkit/application.h"
#include "platform/foundation/path_components.h"
#include "platform/appkit/open_panel_window.h"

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

// Where the chooser starts: the home folder when it names one, else the root.
std::string startingFolder() {
    const char* home = std::getenv("HOME");
    std::error_code ec;
    if (home && home[0] == '/' && fs::is_directory(home, ec)) return home;
    return "/";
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
    chooser_ = OpenPanelWindow::show(self<OpenPanel>(), startingFolder());
    Application::shared().modalWindowDidChange();
}

bool OpenPanel::allowsFileNamed(const std::string& name) const {
    if (!canChooseFiles_) return false;
    if (!allowedFileTypes_ || allowedFileTypes_->empty()) return true;
    // The text after the final dot: a file named ".png" is a PNG.
    std::string ext = lowercased(foundation::pathExtension(name));
    if (ext.empty()) return false;
    return std::any_of(allowedFileTypes_->begin(), allowedFileTypes_->end(),
                       [&](const std::string& type) { return lowercased(type) == ext; });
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
    if (!allowsFileNamed(chosen.filename().string())) return std::nullopt;
    return chosen.string();
}

void OpenPanel::endWithResponse(ModalResponse response, std::optional<std::string> url) {
    if (!visible_) return;
    visible_ = false;
    url_ = response == ModalResponse::OK ? std::move(url) : std::nullopt;
    auto keepAlive = self<OpenPanel>();
    std::erase(visiblePanels(), keepAlive);
    // The chooser goes away before the caller hears the answer.
    if (auto chooser = std::move(chooser_)) chooser->close();
    Application::shared().modalWindowDidChange();
    auto handler = std::move(handler_);
    handler_ = nullptr;
    if (handler) handler(response);
}

}  // namespace vlm::appkit
