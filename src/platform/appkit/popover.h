#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/appkit/view.h"
#include "platform/appkit/view_controller.h"
#include "platform/foundation/geometry.h"
#include "platform/foundation/notification_center.h"

namespace vlm::appkit {

class Popover;
class PopupWindow;
class Window;

inline constexpr const char* kPopoverDidCloseNotification = "NSPopoverDidCloseNotification";

// How a popover reacts to the user working elsewhere: a transient one closes on any
// interaction outside it.
enum class PopoverBehavior { ApplicationDefined, Transient, Semitransient };

// The edges of a rectangle, in the coordinates of the view the rectangle belongs to.
enum class RectEdge { MinX = 0, MinY = 1, MaxX = 2, MaxY = 3 };

// What a popover tells its delegate. Called on the main thread with a notification whose
// object is the popover.
class PopoverDelegate {
public:
    virtual ~PopoverDelegate() = default;
    virtual void popoverDidClose(const foundation::Notification& /*notification*/) {}
};

// A popover: content held by a view controller, shown in a bubble next to a rectangle of
// an anchor view, closed with an animation. A shown or closing popover is kept alive by the
// process-wide list. Main thread only.
class Popover : public foundation::Object {
public:
    static std::shared_ptr<Popover> create();
    Popover();
    ~Popover() override;

    // A number unique to the popover in this process.
    int popoverNumber() const { return popoverNumber_; }

    PopoverBehavior behavior() const { return behavior_; }
    void setBehavior(PopoverBehavior behavior) { behavior_ = behavior; }
    std::shared_ptr<ViewController> contentViewController() const { return contentViewController_; }
    void setContentViewController(std::shared_ptr<ViewController> controller);
    foundation::Size contentSize() const { return contentSize_; }
    // Cut so that the bubble stays within the surface limits (surface_limits.h).
    void setContentSize(foundation::Size size);
    // Held weakly, as the delegate usually owns the popover.
    std::shared_ptr<PopoverDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PopoverDelegate> delegate) { delegate_ = std::move(delegate); }

    // Shown from showRelativeToRect until a close starts.
    bool isShown() const { return shown_; }
    // Asked to close, its close animation still running.
    bool isClosing() const { return closing_; }

    // Shows the popover pointing at a rectangle of the view (in the view's coordinates),
    // on the preferred side. A shown popover moves to the new place; a closing one, or one
    // without a view, is not shown.
    void showRelativeToRect(foundation::Rect rect, const std::shared_ptr<View>& view, RectEdge preferredEdge);
    std::shared_ptr<View> positioningView() const { return positioningView_.lock(); }
    foundation::Rect positioningRect() const { return positioningRect_; }
    RectEdge preferredEdge() const { return preferredEdge_; }

    // Closes with the close animation: the popover stops being shown now, and the
    // delegate's popoverDidClose arrives on a later turn of the main loop, once the
    // animation has run. Nothing happens unless it is shown.
    void performClose();

    // The user clicked outside the popover: a transient popover closes as with
    // performClose. Answers whether a close started.
    bool dismissByClickOutside();

    // The user pressed Escape in the window: the last shown popover over it that closes
    // when the user works elsewhere closes, as performClose. Answers whether one did.
    static bool closeForEscape(const Window& window);
    // The window moved, changed size or is about to be drawn: the shown popovers anchored in
    // it are placed again from where their anchors are now.
    static void followAnchorsIn(const Window& window);

    // Shown and closing popovers, in the order in which they were shown.
    static std::vector<std::shared_ptr<Popover>> popovers();
    static std::shared_ptr<Popover> popoverWithNumber(std::int64_t number);

    // The bubble it floats in while shown over its anchor's window (null when the anchor is
    // in no window).
    std::shared_ptr<PopupWindow> popup() const { return popup_; }

private:
    void finishClose();
    void closeWithAnchorWindow();
    // Puts the content in a bubble next to the anchor, on the preferred side when it fits.
    void placePopup();
    void closePopup();

    int popoverNumber_;
    PopoverBehavior behavior_ = PopoverBehavior::ApplicationDefined;
    std::shared_ptr<ViewController> contentViewController_;
    foundation::Size contentSize_;
    std::weak_ptr<PopoverDelegate> delegate_;
    std::weak_ptr<View> positioningView_;
    foundation::Rect positioningRect_;
    RectEdge preferredEdge_ = RectEdge::MaxY;
    bool shown_ = false;
    bool closing_ = false;
    std::shared_ptr<PopupWindow> popup_;
};

}  // namespace vlm::appkit
