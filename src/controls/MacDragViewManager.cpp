/*
 * Maps the "MacDragView" props and seven direct events onto a VLMMacDragView, and reports its
 * state for inspection. The report includes the cursor the window would show at the view's centre.
 * Props are declared as booleans whose defaults match the view's initial fields, true for dragging
 * and false for keyboard adjustment.
 */
#include "controls/MacDragViewManager.h"

#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"

namespace vlm::controls {

using react::PropKind;

MacDragViewManager::MacDragViewManager() {
    // A dropped property goes back to the view's initial value.
    declareBooleanProp<VLMMacDragView>("dragEnabled", true, &VLMMacDragView::setDragEnabled);
    // Off by default, the same as the view's initial keyboardAdjustable_.
    declareBooleanProp<VLMMacDragView>("keyboardAdjustable", false, &VLMMacDragView::setKeyboardAdjustable);
    declareEvent<VLMMacDragView>("onDragStart", PropKind::DirectEvent, &VLMMacDragView::setOnDragStart);
    declareEvent<VLMMacDragView>("onDragMove", PropKind::DirectEvent, &VLMMacDragView::setOnDragMove);
    declareEvent<VLMMacDragView>("onDragEnd", PropKind::DirectEvent, &VLMMacDragView::setOnDragEnd);
    declareEvent<VLMMacDragView>("onDragCancel", PropKind::DirectEvent, &VLMMacDragView::setOnDragCancel);
    declareEvent<VLMMacDragView>("onAuxiliaryClick", PropKind::DirectEvent, &VLMMacDragView::setOnAuxiliaryClick);
    declareEvent<VLMMacDragView>("onKeyIncrement", PropKind::DirectEvent, &VLMMacDragView::setOnKeyIncrement);
    declareEvent<VLMMacDragView>("onKeyDecrement", PropKind::DirectEvent, &VLMMacDragView::setOnKeyDecrement);
}

foundation::Dictionary MacDragViewManager::inspectView(const appkit::View& view) const {
    const auto& drag = static_cast<const VLMMacDragView&>(view);
    // The cursor the window shows over the middle of the view.
    appkit::Cursor cursor = appkit::Cursor::Arrow;
    if (auto w = drag.window()) {
        // The probe point is the centre of the view's bounds: a 200 by 40 view is probed at (100,
        // 20) in its own coordinates, then converted to window coordinates before the window is
        // asked.
        foundation::Size size = drag.bounds().size;
        cursor = w->cursorAtPoint(appkit::user_input::windowPointForViewPoint(drag, {size.width / 2, size.height / 2}));
    }
    // acceptsFirstResponder is true whenever keyboardAdjustable is on, because of the view's own
    // override.
    return foundation::Dictionary{
        {"dragEnabled", drag.dragEnabled()},
        {"keyboardAdjustable", drag.keyboardAdjustable()},
        {"acceptsFirstResponder", drag.acceptsFirstResponder()},
        {"cursor", appkit::cursorName(cursor)},
    };
}

VLM_REGISTER_VIEW_TYPE(MacDragView, MacDragViewManager::kModuleName, react::viewManagerFactory<MacDragViewManager>());

}  // namespace vlm::controls

