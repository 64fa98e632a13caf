#pragma once

#include <memory>
#include <vector>

#include "platform/appkit/drawing/surface_backing.h"
#include "platform/appkit/event.h"
#include "platform/appkit/pointer_tracking.h"
#include "platform/appkit/view.h"
#include "platform/foundation/object.h"

namespace vlm::appkit {

class Window;

// What a popup shows: an open menu, the list of a combo box, a popover's bubble.
enum class PopupKind { Menu, List, Popover };

// A surface that floats over its owner window without being one of the application's
// windows: no title, no key status, no place in the window list. Its content view is the
// root of its own view tree; those views belong to the owner window (key events reach
// them through it) while they paint into the popup and take its pointer events. The frame
// is in screen coordinates (origin bottom left), like a window's. Main thread only.
class PopupWindow : public foundation::Object {
public:
    static std::shared_ptr<PopupWindow> create(PopupKind kind, const std::shared_ptr<Window>& owner, Rect frame,
                                               std::shared_ptr<View> contentView);
    PopupWindow(PopupKind kind, Rect frame);
    ~PopupWindow() override;

    PopupKind kind() const { return kind_; }
    int popupNumber() const { return popupNumber_; }
    std::shared_ptr<Window> owner() const { return owner_.lock(); }
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    Rect frame() const { return frame_; }
    void setFrame(Rect frame);
    bool isShown() const { return shown_; }

    // Shows it over the owner (a closed popup stays closed).
    void show();
    void close();

    // Drawing, as a window's content: the dirty region in the popup's base coordinates.
    void invalidate(Rect rectInBase);
    bool needsDisplay() const { return backing_.needsDisplay(); }
    // Paints what is dirty; answers the painted pixel rectangles.
    std::vector<Rect> displayIfNeeded();
    const Bitmap& bitmap() const { return backing_.bitmap(); }

    // A pointer event whose location is in the popup's base coordinates.
    void sendEvent(const Event& event);

private:
    PopupKind kind_;
    int popupNumber_;
    std::weak_ptr<Window> owner_;
    std::shared_ptr<View> contentView_;
    Rect frame_;
    bool shown_ = false;
    bool closed_ = false;
    bool toldNeedsDisplay_ = false;
    SurfaceBacking backing_;
    PointerTracking pointer_;
};

}  // namespace vlm::appkit
