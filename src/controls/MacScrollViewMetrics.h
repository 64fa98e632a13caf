#pragma once

#include <memory>
#include <vector>

#include "platform/appkit/scroll_view.h"
#include "platform/react/native_module.h"

namespace vlm::controls {

// Tells the JavaScript side how far the scroll view in one of its mounted views is
// scrolled, how tall its visible area is and how tall its content is.
class MacScrollViewMetrics : public react::NativeModule {
public:
    std::string className() const override { return "MacScrollViewMetrics"; }
    bool requiresMainQueueSetup() const override { return true; }
    std::vector<react::ExportedMethod> exportedMethods() override;

    // Resolves with "offsetY", "viewportHeight" and "contentHeight" of the scroll view at or
    // under the view with the tag, read on the main thread.
    void getMetrics(const foundation::Value& reactTag, const std::shared_ptr<react::Promise>& promise);

    // The view itself when it is a scroll view, else the first one found depth first in
    // subview order.
    static std::shared_ptr<appkit::ScrollView> findScrollViewInView(const std::shared_ptr<appkit::View>& view);
};

}  // namespace vlm::controls
