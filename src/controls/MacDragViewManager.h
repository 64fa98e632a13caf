#pragma once

#include "controls/VLMMacDragView.h"
#include "platform/react/view_manager.h"

namespace vlm::controls {

// The "MacDragView" view type: `dragEnabled`, `keyboardAdjustable` and seven direct events,
// all applied through the view's own setters.
class MacDragViewManager : public react::ViewManager {
public:
    static constexpr const char* kModuleName = "MacDragView";

    MacDragViewManager();
    std::string moduleName() const override { return kModuleName; }
    std::shared_ptr<appkit::View> view() override { return VLMMacDragView::create(); }
    foundation::Dictionary inspectView(const appkit::View& view) const override;
};

}  // namespace vlm::controls
