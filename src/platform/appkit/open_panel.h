#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/object.h"

namespace vlm::appkit {

enum class ModalResponse { Cancel = 0, OK = 1 };

// The open panel: once begun it is listed among the open panels, shows its chooser window
// (starting in the home folder) and waits for the user's choice or cancellation (made in
// the chooser, or given by a test or the automation channel through user_input), then
// closes and runs its completion handler on the main thread.
class OpenPanelWindow;

class OpenPanel : public foundation::Object {
public:
    using CompletionHandler = std::function<void(ModalResponse)>;

    static std::shared_ptr<OpenPanel> openPanel();
    // The panels waiting for the user, in the order they were begun.
    static std::vector<std::shared_ptr<OpenPanel>> openPanels();
    // A number unique to the panel in this process.
    int panelNumber() const { return panelNumber_; }

    bool canChooseFiles() const { return canChooseFiles_; }
    void setCanChooseFiles(bool on) { canChooseFiles_ = on; }
    bool canChooseDirectories() const { return canChooseDirectories_; }
    void setCanChooseDirectories(bool on) { canChooseDirectories_ = on; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
    // A chosen symbolic link yields the file it points to.
    bool resolvesAliases() const { return resolvesAliases_; }
    void setResolvesAliases(bool on) { resolvesAliases_ = on; }
    // File extensions the user may choose (compared without regard to case); nothing or an
    // empty list: any file.
    const std::optional<std::vector<std::string>>& allowedFileTypes() const { return allowedFileTypes_; }
    void setAllowedFileTypes(std::optional<std::vector<std::string>> types) { allowedFileTypes_ = std::move(types); }

    // Shows the panel and returns at once; the handler runs when the user has answered.
    void beginWithCompletionHandler(CompletionHandler handler);
    bool isVisible() const { return visible_; }
    // The chooser a person sees while the panel waits (null when it does not).
    const std::shared_ptr<OpenPanelWindow>& chooserWindow() const { return chooser_; }

    // The chosen file's path, once the user has chosen (a file URL's path).
    const std::optional<std::string>& URL() const { return url_; }

    // The user's side. The path the panel would hand out for a path the user points at
    // (links resolved when the panel resolves aliases), or nothing when the panel would not
    // let it be chosen: a directory when only files can be chosen or the other way round,
    // a file of a type not allowed, a device, pipe or socket. A path with nothing there
    // stands for a file that was listed but has gone since, and is handed out as it is.
    std::optional<std::string> acceptablePath(const std::string& path) const;
    // Whether a file of that name is of a type the panel lets the user choose.
    bool allowsFileNamed(const std::string& name) const;
    // Closes the panel with the answer and runs the completion handler once.
    void endWithResponse(ModalResponse response, std::optional<std::string> url);

    OpenPanel();

private:
    int panelNumber_;
    bool canChooseFiles_ = true;
    bool canChooseDirectories_ = false;
    bool allowsMultipleSelection_ = false;
    bool resolvesAliases_ = true;
    std::optional<std::vector<std::string>> allowedFileTypes_;
    bool visible_ = false;
    std::optional<std::string> url_;
    CompletionHandler handler_;
    std::shared_ptr<OpenPanelWindow> chooser_;
};

}  // namespace vlm::appkit
