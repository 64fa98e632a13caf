#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "platform/appkit/cursor.h"
#include "platform/appkit/presenter.h"
#include "platform/display/click_counter.h"
#include "platform/display/event_reader.h"
#include "platform/display/request_limiter.h"
#include "platform/display/screen_geometry.h"
#include "platform/display/x11_atoms.h"
#include "platform/display/x11_compose.h"
#include "platform/display/x11_keyboard.h"
#include "platform/display/x11_pixels.h"
#include "platform/display/x11_popup_visual.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct xcb_cursor_context_t xcb_cursor_context_t;

namespace vlm::appkit {
class Window;
class PopupWindow;
struct Event;
}  // namespace vlm::appkit

namespace vlm::display {

class X11Clipboard;
class X11PrimarySelection;

// Puts the model's windows on an X11 screen. Each ordered-in window gets an X window that
// shows its surface (content and menu bar); popups (open menus, lists, popovers) get
// override-redirect windows placed by the host. Pixels come from the windows' backing
// images, painted and copied once per main-queue turn. A reader thread waits on the
// connection and posts every event to the main queue, where it enters the model through
// `Application::sendEvent` (pointer, wheel, keys), the window's close path (the window
// manager's close request), its frame (a move or resize by the user) and its key status
// (focus). The model is the only state: the X windows follow it. Main thread only, but for
// the reader.
class X11Presenter final : public appkit::Presenter, public std::enable_shared_from_this<X11Presenter> {
public:
    // Connects to the display (empty: $DISPLAY). Null, with the reason, when that fails.
    static std::shared_ptr<X11Presenter> connect(const std::string& displayName, std::string& error);
    ~X11Presenter() override;

    // The desktop entry's "New Window" action: asks the host already running on the
    // display (empty: $DISPLAY) to open a main window. False when none runs there.
    static bool askRunningHostForNewWindow(const std::string& displayName);

    // Starts the reader and the display pass, tells the model the screen's size and takes
    // over the general pasteboard. Call once, on the main thread, before windows appear.
    void start();
    // Stops the reader thread and joins it; X windows go with the connection.
    void stop();

    const char* modeName() const override { return "x11"; }
    void windowChanged(appkit::Window& window, appkit::WindowChange change) override;
    void windowNeedsDisplay(appkit::Window& window) override;
    void popupChanged(appkit::PopupWindow& popup, appkit::PopupChange change) override;
    void popupNeedsDisplay(appkit::PopupWindow& popup) override;
    std::uint64_t inputWakeups() const override { return reader_.wakeups(); }
    // The X server went away while we ran (the process then ends with a failure status).
    bool lostDisplay() const { return lostDisplay_; }

    X11Presenter(xcb_connection_t* connection, int screenNumber);

private:
    struct Surface {
        xcb_window_t id = XCB_WINDOW_NONE;
        cairo_surface_t* cairo = nullptr;
        XRect geometry;  // where the X window is, as we last placed it or were told
        bool mapped = false;
        int unmapsExpected = 0;  // our own unmaps, told apart from the window manager's
        appkit::Cursor cursor = appkit::Cursor::Arrow;
        std::weak_ptr<appkit::Window> window;
        std::weak_ptr<appkit::PopupWindow> popup;
        bool argb = false;   // a popup drawn with the ARGB visual, its alpha honoured
        bool stale = false;  // a popup to copy again (it moved over other pixels)
        std::vector<xcb_rectangle_t> shape;  // a popup's shape as last sent
    };

    void handleEvent(const xcb_generic_event_t& event);
    void displayPass();

    Surface& windowSurface(appkit::Window& window);
    Surface& popupSurface(appkit::PopupWindow& popup);
    xcb_window_t createXWindow(XRect geometry, bool overrideRedirect);
    void destroySurface(Surface& surface);
    void describeWindow(const Surface& surface, appkit::Window& window);
    void setSizeHints(const Surface& surface, appkit::Window& window);
    void place(Surface& surface, XRect geometry);
    void showWindow(Surface& surface, appkit::Window& window);
    void hideWindow(Surface& surface, appkit::Window& window);
    void raisePopupsOf(appkit::Window& window);
    void focus(Surface& surface);
    void blitWindow(Surface& surface, appkit::Window& window, const std::vector<foundation::Rect>& rects);
    void blitPopup(Surface& surface, appkit::PopupWindow& popup);
    Surface* surfaceForX(xcb_window_t id);

    void pointerEvent(const xcb_generic_event_t& event);
    void keyEvent(const xcb_key_press_event_t& event, bool down);
    void configureFromUser(const xcb_configure_notify_event_t& event);
    void focusLeft(const xcb_focus_out_event_t& event);
    void sendToModel(appkit::Event& event, Surface& surface, double x, double y);
    void updateCursor(Surface& surface, double x, double y);
    bool windowManagerRunning();
    void claimHostSelection();
    xcb_visualtype_t* rootVisual() const;

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
    int screenNumber_ = 0;
    X11PopupVisual popupVisual_;
    X11Atoms atoms_;
    ScreenGeometry geometry_{1080};
    EventReader reader_;
    X11Keyboard keyboard_;
    X11Compose compose_;
    bool keyboardReady_ = false;
    std::shared_ptr<X11Clipboard> clipboard_;
    std::shared_ptr<X11PrimarySelection> primary_;
    std::unique_ptr<X11Pixels> pixels_;
    xcb_window_t utilityWindow_ = XCB_WINDOW_NONE;  // owns the clipboard, leads the group
    xcb_cursor_context_t* cursorContext_ = nullptr;
    std::map<appkit::Cursor, std::uint32_t> cursors_;
    bool hasWindowManager_ = false;
    bool started_ = false;

    std::map<int, Surface> windows_;  // by window number
    std::map<int, Surface> popups_;   // by popup number
    std::set<int> dirtyWindows_;      // window numbers waiting for the display pass
    xcb_timestamp_t userTime_ = XCB_CURRENT_TIME;
    std::uint16_t focusRequest_ = 0;  // sequence number of our latest focus request
    ClickCounter clicks_;
    int lastClickCount_ = 1;      // a release has its press's count
    std::uint8_t heldKey_ = 0;    // the key down now: another press of it is a repeat
    // "New Window" messages come from any client: a burst of them opens one window.
    RequestLimiter newWindowRequests_{std::chrono::milliseconds(250)};
    bool lostDisplay_ = false;
};

}  // namespace vlm::display
