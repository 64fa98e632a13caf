// Root views for windows and popovers, made the way the application makes its own.

#include "platform/appkit/application.h"
#include "platform/react/root_view.h"
#include "window_manager/desktop_window_manager.h"

namespace vlm::window_manager {

namespace {

// The delegate's root-view factory. A delegate that does not know the key raises; that
// only means there is no factory.
foundation::ObjectPtr rootViewFactoryOfDelegate() {
    auto delegate = appkit::Application::shared().delegate();
    if (!delegate) return nullptr;
    try {
        return delegate->valueForKey("rootViewFactory");
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<appkit::View> DesktopWindowManager::createRootView(const std::string& moduleName,
                                                                   const foundation::Value& props) {
    auto factory = rootViewFactoryOfDelegate();
    if (factory && factory->respondsToSelector(react::RootViewFactory::kViewSelector)) {
        if (auto maker = std::dynamic_pointer_cast<react::RootViewFactory>(factory))
            if (auto view = maker->viewWithModuleName(moduleName, props)) return view;
    }
    return react::RootView::create(bridge(), moduleName, props);
}

}  // namespace vlm::window_manager
