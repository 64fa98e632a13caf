#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/application.h"
#include "platform/appkit/window.h"
#include "platform/foundation/value.h"
#include "platform/react/bridge.h"
#include "platform/react/dependency_provider.h"
#include "platform/react/js_side.h"
#include "platform/react/root_view.h"

namespace vlm::react {

// The framework's application-delegate base. Its launch routine starts the host (the
// bridge with its modules) and creates the first main window for `moduleName` with
// `initialProps`: 1280 × 720, titled with the module name, its frame restored from and saved
// under a fixed autosave name (centred when nothing was saved), shown and stored in `window`.
class ReactAppDelegate : public appkit::ApplicationDelegate {
public:
    static constexpr const char* kMainWindowAutosaveName = "VelmoraMainWindow";

    // The JavaScript side the host talks to, chosen by the process entry point.
    static void setJsSide(std::shared_ptr<JsSide> jsSide);
    static std::shared_ptr<JsSide> jsSide();

    std::string moduleName;
    foundation::Value initialProps;
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<DependencyProvider> dependencyProvider;

    std::shared_ptr<Bridge> bridge() const { return bridge_; }
    std::shared_ptr<RootViewFactory> rootViewFactory() const { return rootViewFactory_; }
    void setRootViewFactory(std::shared_ptr<RootViewFactory> factory) { rootViewFactory_ = std::move(factory); }
    // Where the JavaScript bundle is, as the host was told at launch.
    const std::optional<std::string>& loadedBundleURL() const { return loadedBundleURL_; }

    virtual std::optional<std::string> bundleURL() const = 0;
    virtual std::optional<std::string> sourceURLForBridge(const Bridge& /*bridge*/) const { return bundleURL(); }

    // "reload" (Develop ▸ Reload, an error view's button): the JavaScript side loads its code
    // again, when it can.
    static constexpr const char* kReloadAction = "reload";
    bool respondsToSelector(const std::string& selector) const override;
    bool performSelector(const std::string& selector, const foundation::ObjectPtr& sender) override;
    // Whether the JavaScript side can load its code again (the Develop menu offers Reload then).
    bool canReload() const { return jsSide()->canReload(); }

    // Key-value lookup of "rootViewFactory".
    foundation::ObjectPtr valueForKey(const std::string& key) const override;

    void applicationDidFinishLaunching(const foundation::Notification& notification) override;
    // Stops the host's queues in order (see Bridge::invalidate).
    void applicationWillTerminate(const foundation::Notification& notification) override;

protected:
    // Starts the host without creating a window (tests that need only modules).
    void startHost();

private:
    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<RootViewFactory> rootViewFactory_;
    std::optional<std::string> loadedBundleURL_;
};

}  // namespace vlm::react
