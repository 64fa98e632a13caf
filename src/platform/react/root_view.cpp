/*
 * Creates root views and reports their life to the bridge. create takes a root tag, registers the
 * view with the bridge's UI manager under that tag and asks the JavaScript side to run the module
 * in it. setFrame reports real size changes, and the destructor stops the application for the tag.
 * The factory makes a view only while its bridge is alive.
 */
#include "platform/react/root_view.h"

#include "platform/react/bridge.h"

namespace vlm::react {

std::shared_ptr<RootView> RootView::create(const std::shared_ptr<Bridge>& bridge, std::string moduleName,
                                           foundation::Value initialProperties) {
    // Without a bridge the tag is 0, and nothing is registered or run.
    std::int64_t tag = bridge ? bridge->allocateRootTag() : 0;
    auto view = std::make_shared<RootView>(bridge, tag, std::move(moduleName), std::move(initialProperties));
    if (bridge) {
        bridge->uiManager().registerView(tag, view);
        bridge->runApplication(tag, view->moduleName_, view->initialProperties_);
    }
    return view;
}

RootView::RootView(std::weak_ptr<Bridge> bridge, std::int64_t rootTag, std::string moduleName, foundation::Value props)
    : bridge_(std::move(bridge)), rootTag_(rootTag), moduleName_(std::move(moduleName)),
      initialProperties_(std::move(props)) {}

void RootView::setFrame(appkit::Rect frame) {
    auto old = bounds().size;
    appkit::View::setFrame(frame);
    // Only the size is reported; a move that keeps width and height tells the JavaScript side
    // nothing.
    if (old.width == frame.size.width && old.height == frame.size.height) return;
    if (auto bridge = bridge_.lock()) bridge->rootSizeChanged(rootTag_, frame.size.width, frame.size.height);
}

RootView::~RootView() {
    if (auto bridge = bridge_.lock()) bridge->stopApplication(rootTag_);
}

std::shared_ptr<appkit::View> RootViewFactory::viewWithModuleName(const std::string& moduleName,
                                                                  const foundation::Value& initialProperties) {
    auto bridge = bridge_.lock();
    if (!bridge) return nullptr;
    return RootView::create(bridge, moduleName, initialProperties);
}

}  // namespace vlm::react
