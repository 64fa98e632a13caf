#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/drawing/surface_backing.h"
#include "platform/appkit/pointer_tracking.h"
#include "platform/appkit/presenter.h"
#include "platform/appkit/responder.h"
#include "platform/appkit/view.h"
#include "platform/appkit/view_controller.h"
#include "platform/foundation/geometry.h"

namespace vlm::appkit {

inline constexpr const char* kWindowWillCloseNotification = "NSWindowWillCloseNotification";

// Style mask bits.
enum WindowStyle : unsigned {
    kWindowStyleBorderless = 0,
    kWindowStyleTitled = 1,
    kWindowStyleClosable = 2,
    kWindowStyleMiniaturizable = 4,
    kWindowStyleResizable = 8,
};

enum class BackingStore { Retained = 0, Nonretained = 1, Buffered = 2 };

// A window of the headless desktop: real state (frame, order, key status, first responder,
// miniaturisation), nothing drawn. The frame is in screen coordinates (origin bottom left);
// a titled window's frame adds a 28-point title bar above its content.
class PopupWindow;

class Window : public Responder {
public:
    static constexpr double kTitleBarHeight = 28;

    static std::shared_ptr<Window> create(Rect contentRect, unsigned styleMask,
                                          BackingStore backing = BackingStore::Buffered, bool defer = false);
    Window(Rect contentRect, unsigned styleMask, BackingStore backing, bool defer);
    ~Window() override;

    // A number unique to the window in this process.
    int windowNumber() const { return windowNumber_; }
    unsigned styleMask() const { return styleMask_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    bool autorecalculatesKeyViewLoop() const { return autorecalculatesKeyViewLoop_; }
    void setAutorecalculatesKeyViewLoop(bool on) { autorecalculatesKeyViewLoop_ = on; }
    bool isReleasedWhenClosed() const { return releasedWhenClosed_; }
    void setReleasedWhenClosed(bool on) { releasedWhenClosed_ = on; }

    std::shared_ptr<View> contentView() const { return contentView_; }
    void setContentView(const std::shared_ptr<View>& view);
    std::shared_ptr<ViewController> contentViewController() const { return contentViewController_; }
    void setContentViewController(const std::shared_ptr<ViewController>& controller);

    Rect frame() const { return frame_; }
    // A surface past the size limits (surface_limits.h) is cut to them, the top left kept.
    void setFrame(Rect frame);
    Rect contentRect() const;
    void setContentSize(Size size);
    Point topLeft() const { return Point{frame_.minX(), frame_.maxY()}; }
    void setFrameTopLeftPoint(Point point);
    void center();
    // Places the top-left corner at the point ((0, 0) leaves the window where it is) and
    // answers where the next window of the cascade goes: down and to the right. A window
    // that fits on the visible screen stays wholly on it: moved onto it when left where it
    // is, and back to the screen's top left when the cascade would push it off.
    Point cascadeTopLeftFromPoint(Point point);
    // Restores the frame saved under the name (answers whether there was one) and saves
    // every later frame change under it.
    bool setFrameAutosaveName(const std::string& name);
    const std::string& frameAutosaveName() const { return autosaveName_; }

    bool isVisible() const { return visible_; }
    bool isOpen() const { return ordered_ && !closed_; }
    bool isClosed() const { return closed_; }
    bool isMiniaturized() const { return miniaturized_; }
    bool isKeyWindow() const;
    virtual bool canBecomeKeyWindow() const { return (styleMask_ & kWindowStyleTitled) != 0; }
    // False for a window the platform shows for one of its own panels (the open panel's
    // chooser): it is drawn and presented, but is not among the application's windows.
    virtual bool isListedByApplication() const { return true; }
    void makeKeyAndOrderFront();
    void orderFront();
    void orderOut();
    void makeKeyWindow();
    // The application made the window key or another one: its first responder hears of it.
    void keyStatusDidChange();
    void miniaturize();
    void deminiaturize();
    // Closes now: the will-close notification goes out first, synchronously.
    void close();
    // The close button: closes a closable window.
    void performClose();

    std::shared_ptr<Responder> firstResponder() const;
    // Asks the current first responder to resign and the new one to accept and become.
    bool makeFirstResponder(const std::shared_ptr<Responder>& responder);

    // Routes an event: mouse events through hit testing and gesture recognisers to a view,
    // key events to the first responder.
    void sendEvent(const Event& event);

    // The key view loop, recalculated from the view tree: the views that take focus, in tree
    // order, each as the responder that takes focus on its behalf (listed once).
    std::vector<std::shared_ptr<Responder>> keyViewLoop() const;
    // Tab and Shift-Tab: key focus to the next or previous responder of the loop after the
    // first responder (the first or last when it is not in the loop). Answers whether focus
    // moved to another responder.
    bool selectNextKeyView();
    bool selectPreviousKeyView();
    // The end of the responder chain: Tab and Shift-Tab that no view took move key focus.
    void keyDown(const Event& event) override;
    void doCommandBySelector(const std::string& selector) override;

    void invalidateCursorRectsForView(View* view);
    Cursor cursorAtPoint(Point pointInWindow) const;

    // Schedules a layout pass on the main queue.
    void setNeedsLayout();
    // A view of this window was marked as needing layout: the next pass lays it out.
    void viewNeedsLayout(View& view);
    // Lays out the views waiting for it, parents before the views they place.
    void layoutIfNeeded();

    // What the window shows on a screen: the content, with the main menu's bar above it
    // in a main window. Its frame in screen coordinates (origin bottom left) has the
    // content's width and the content's height plus the bar's.
    bool showsMenuBar() const { return showsMenuBar_; }
    void setShowsMenuBar(bool shows);
    double menuBarHeight() const;
    Rect surfaceFrame() const;
    // The user moved or resized the window on the screen: the content follows.
    void setSurfaceFrame(Rect frame);
    // A point of the surface (pixels from its top left) in window base coordinates, and back.
    Point surfacePointToBase(Point surfacePoint) const;
    Point basePointToSurface(Point basePoint) const;

    // Drawing. A view's changed rectangle is noted now and placed on the next display pass,
    // which paints only the dirty region of the window (and of its popups).
    void viewNeedsDisplay(View& view, Rect rectInView);
    void setNeedsDisplay();
    void menuBarNeedsDisplay();
    // One of its popups has something to paint (a presenter displays popups after their window).
    void popupNeedsDisplay();
    bool needsDisplay() const;
    // Paints what is dirty; answers the painted rectangles in surface pixels. Dirty views
    // inside popups are handed to them: display the popups after their window.
    std::vector<Rect> displayIfNeeded();
    // The window's pixels as they are after a display pass.
    const Bitmap& bitmap() const { return backing_.bitmap(); }
    // The window as a person sees it: its pixels with the popups that float over it.
    Bitmap snapshot();

    // Popups floating over the window, bottom to top (kept by PopupWindow).
    const std::vector<std::shared_ptr<PopupWindow>>& popups() const { return popups_; }
    void addPopup(const std::shared_ptr<PopupWindow>& popup);
    void removePopup(const PopupWindow* popup);
    // The shown popup whose view tree holds the view, or null (the view is in the content).
    std::shared_ptr<PopupWindow> popupHolding(const View& view) const;
    // The view's bounds on the screen (origin bottom left), in a popup or in the content.
    Rect screenRectForView(const View& view) const;

    // Application bookkeeping.
    void setVisibleForHide(bool visible);
    void viewWillLeave(View* view);

    bool respondsToSelector(const std::string& selector) const override;
    bool performSelector(const std::string& selector, const foundation::ObjectPtr& sender) override;

private:
    std::shared_ptr<Window> self() { return std::static_pointer_cast<Window>(shared_from_this()); }
    void saveFrameIfNeeded();
    // The frame with its surface brought within the size limits.
    Rect frameWithinLimits(Rect frame) const;
    void tellPresenter(WindowChange change);
    void tellNeedsDisplay();
    void placeDirtyViews();
    void paintSurface(GraphicsContext& context);
    bool selectKeyView(bool forward);

    int windowNumber_;
    unsigned styleMask_;
    std::string title_;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    bool autorecalculatesKeyViewLoop_ = false;
    bool releasedWhenClosed_ = true;
    Rect frame_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<ViewController> contentViewController_;
    std::weak_ptr<Responder> firstResponder_;
    bool visible_ = false;
    bool ordered_ = false;
    bool closed_ = false;
    bool miniaturized_ = false;
    bool layoutScheduled_ = false;
    std::vector<std::weak_ptr<View>> viewsNeedingLayout_;
    std::string autosaveName_;
    PointerTracking pointer_;

    bool showsMenuBar_ = false;
    SurfaceBacking backing_;
    struct DirtyView {
        std::weak_ptr<View> view;
        Rect rect;
    };
    // Rectangles noted since the last pass; past a bound the whole window is repainted.
    std::vector<DirtyView> dirtyViews_;
    bool everythingDirty_ = true;
    bool toldNeedsDisplay_ = false;
    std::vector<std::shared_ptr<PopupWindow>> popups_;
};

}  // namespace vlm::appkit
