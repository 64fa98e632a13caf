/*
 * Links the toolkit's windows and popups to an X server through xcb. connect opens the display and
 * builds the presenter, and start then sets up the keyboard, cursors, popup visuals, a utility
 * window, the clipboard and primary selection providers, the pixel copier and the event reader.
 * The reader's callbacks post each X event to the main queue, where handleEvent routes it. Model
 * changes arrive through windowChanged and popupChanged, which create, place, map and focus X
 * windows kept in windows_ and popups_ by number. Window numbers marked dirty are drawn and copied
 * in displayPass after each main-queue turn, while X input and window manager messages become
 * model events and calls.
 */
#include "platform/display/x11_presenter.h"

#include <cairo-xcb.h>
#include <cairo.h>
#include <unistd.h>
#include <xcb/xcb_cursor.h>
#include <xcb/xcb_icccm.h>
#include "platform/display/xcb_xkb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/appkit/application.h"
#include "platform/appkit/color.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/event.h"
#include "platform/appkit/pasteboard.h"
#include "platform/appkit/popup_window.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"
#include "platform/display/app_icon.h"
#include "platform/display/x11_clipboard.h"
#include "platform/display/x11_primary_selection.h"

namespace vlm::display {

using appkit::Event;
using appkit::EventType;
using foundation::Rect;

namespace {

// Two NUL-separated strings, instance then class. sizeof counts the final NUL, as WM_CLASS
// expects.
constexpr const char kWindowClass[] = "velmora-desktop\0velmora-desktop";  // instance, class
constexpr double kWheelStep = 40;                                          // points per wheel notch
// The IconicState value of ICCCM's WM_CHANGE_STATE message.
constexpr std::uint32_t kIconicState = 3;

// X's buttons 1, 2, 3 are the primary, middle and secondary; the toolkit numbers them 0, 2, 1.
int modelButton(int xButton) { return xButton == 1 ? 0 : xButton == 2 ? 2 : 1; }

// Takes model button numbers: 0 is primary, 1 is secondary, and anything else is "other".
EventType downType(int button) {
    return button == 0 ? EventType::LeftMouseDown : button == 1 ? EventType::RightMouseDown : EventType::OtherMouseDown;
}
EventType upType(int button) {
    return button == 0 ? EventType::LeftMouseUp : button == 1 ? EventType::RightMouseUp : EventType::OtherMouseUp;
}
EventType dragType(int button) {
    return button == 0 ? EventType::LeftMouseDragged
                       : button == 1 ? EventType::RightMouseDragged : EventType::OtherMouseDragged;
}

// The icon as _NET_WM_ICON wants it: width, height, then unpremultiplied ARGB rows, per size.
const std::vector<std::uint32_t>& iconProperty() {
    // Built once on first use and shared by every window's property.
    static const std::vector<std::uint32_t> data = [] {
        std::vector<std::uint32_t> out;
        for (int size : {16, 32, 48, 128}) {
            appkit::Bitmap icon = drawAppIcon(size);
            out.push_back(static_cast<std::uint32_t>(size));
            out.push_back(static_cast<std::uint32_t>(size));
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    std::uint32_t p = icon.pixelAt(x, y);
                    std::uint32_t a = p >> 24;
                    auto channel = [&](int shift) {
                        std::uint32_t c = (p >> shift) & 0xff;
                        // Unpremultiplies with rounding, clamped to 255. For example, a=128 and
                        // c=64 give (16320+64)/128 = 128.
                        return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a);
                    };
                    out.push_back(a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0));
                }
            }
        }
        return out;
    }();
    return data;
}

}  // namespace

// Returns null if the root visual is not listed under any depth.
xcb_visualtype_t* X11Presenter::rootVisual() const {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen_); depths.rem > 0; xcb_depth_next(&depths))
        for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem > 0; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen_->root_visual) return v.data;
    return nullptr;
}

std::shared_ptr<X11Presenter> X11Presenter::connect(const std::string& displayName, std::string& error) {
    int screenNumber = 0;
    // An empty name lets xcb read the DISPLAY environment variable.
    xcb_connection_t* connection = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    // xcb_connect returns a connection object even when it fails, so the object is still
    // disconnected here.
    if (int code = xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        const char* name = displayName.empty() ? std::getenv("DISPLAY") : displayName.c_str();
        error = std::string("cannot open the X display \"") + (name ? name : "") + "\" (xcb error " +
                std::to_string(code) + ")";
        return nullptr;
    }
    // Made shared because start takes shared_from_this.
    auto presenter = std::make_shared<X11Presenter>(connection, screenNumber);
    // screen_ is null when the screen number is not among the setup's roots. Returning null
    // destroys the presenter, and its destructor closes the connection.
    if (!presenter->screen_ || !presenter->atoms_.intern(connection)) {
        error = "the X display did not answer its setup questions";
        return nullptr;
    }
    return presenter;
}

X11Presenter::X11Presenter(xcb_connection_t* connection, int screenNumber)
    : connection_(connection), screenNumber_(screenNumber) {
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        if (i == screenNumber) {
            screen_ = it.data;
            break;
        }
    }
}

X11Presenter::~X11Presenter() {
    // stop runs first and detaches the pasteboard providers before the surfaces and the connection
    // go.
    stop();
    for (auto* surfaces : {&windows_, &popups_})
        for (auto& [number, surface] : *surfaces) destroySurface(surface);
    for (auto& [cursor, id] : cursors_) xcb_free_cursor(connection_, id);
    if (cursorContext_) xcb_cursor_context_free(cursorContext_);
    clipboard_.reset();
    primary_.reset();
    pixels_.reset();
    // The connection is closed last, after every object that sends requests on it has been
    // released.
    xcb_disconnect(connection_);
}

void X11Presenter::start() {
    // A second call does nothing.
    if (started_) return;
    started_ = true;
    // The geometry is built from the screen height and converts between model frames and X
    // rectangles (toX, toModel).
    geometry_ = ScreenGeometry(screen_->height_in_pixels);
    appkit::Screen::setSize(foundation::Size{static_cast<double>(screen_->width_in_pixels),
                                             static_cast<double>(screen_->height_in_pixels)});
    // Ctrl plays the command key's part on this desktop: Ctrl+Q quits, Ctrl+W closes.
    appkit::Application::shared().setCommandModifierFlag(appkit::kControlKeyMask);
    // If setUp fails, keyboardReady_ stays false and keyEvent drops every key.
    keyboardReady_ = keyboard_.setUp(connection_);
    if (keyboardReady_) {
        // A held key repeats as presses without releases, so repeats can be told apart.
        xcb_xkb_per_client_flags(connection_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
    } else {
        std::fprintf(stderr, "velmora-desktop: the X server has no keyboard extension; keys are not read\n");
    }
    // A null context makes updateCursor do nothing.
    if (xcb_cursor_context_new(connection_, screen_, &cursorContext_) < 0) cursorContext_ = nullptr;
    popupVisual_.setUp(connection_, screen_, screenNumber_);
    // Must run before the root's StructureNotify selection below, because a successful probe
    // clears the whole root event mask.
    hasWindowManager_ = windowManagerRunning();

    // Screen size changes reach us as the root window's configure events.
    std::uint32_t rootMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &rootMask);

    utilityWindow_ = xcb_generate_id(connection_);
    // The values follow the attribute bits: override-redirect, then event mask.
    std::uint32_t utilityValues[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    // A 1x1 window off screen. It owns the host selection, receives new-window requests, serves
    // the clipboard and leads the window group.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, utilityWindow_, screen_->root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, utilityValues);
    // Needs the utility window to exist, since that window becomes the owner.
    claimHostSelection();
    pixels_ = std::make_unique<X11Pixels>(connection_, *screen_);
    // Created after the reader field exists, since the clipboard is given reader_.
    clipboard_ = std::make_shared<X11Clipboard>(connection_, atoms_, utilityWindow_, reader_);
    appkit::Pasteboard::general().setProvider(clipboard_);
    primary_ = std::make_shared<X11PrimarySelection>(connection_, atoms_, screen_->root);
    appkit::Pasteboard::primarySelection().setProvider(primary_);

    // The callbacks hold only a weak reference, so work still queued after the presenter is gone
    // does nothing.
    std::weak_ptr<X11Presenter> weak = shared_from_this();
    auto& main = dispatch::MainQueue::shared();
    EventReader::Callbacks callbacks;
    // Each event is posted to the main queue, so handleEvent always runs there.
    callbacks.deliver = [weak, &main](XEventPtr event) {
        main.async([weak, event] {
            if (auto self = weak.lock()) self->handleEvent(*event);
        });
    };
    // The quit message and terminate run even when the presenter is already gone.
    callbacks.connectionLost = [weak, &main] {
        main.async([weak] {
            if (auto self = weak.lock()) self->lostDisplay_ = true;
            std::fprintf(stderr, "velmora-desktop: the X display closed the connection; quitting\n");
            appkit::Application::shared().terminate();
        });
    };
    callbacks.deadlinePassed = [weak, &main] {
        main.async([weak] {
            // Lets the clipboard give up on a request whose answer is overdue.
            if (auto self = weak.lock()) self->clipboard_->answerTimedOut();
        });
    };
    // Our own windows are drawn after every turn in which something changed.
    main.addTurnObserver([weak] {
        if (auto self = weak.lock()) self->displayPass();
    });
    // Flushed so that all setup requests reach the server before the reader starts.
    xcb_flush(connection_);
    if (!reader_.start(connection_, std::move(callbacks)))
        std::fprintf(stderr, "velmora-desktop: cannot start the X event reader; input is not read\n");
}

// Used by a second launch: it opens its own connection, finds the owner of VLM_HOST and sends it
// VLM_NEW_WINDOW. The result is false when no host owns the selection.
bool X11Presenter::askRunningHostForNewWindow(const std::string& displayName) {
    std::string error;
    auto presenter = connect(displayName, error);
    if (!presenter) return false;
    xcb_connection_t* c = presenter->connection_;
    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, presenter->atoms_.VLM_HOST), nullptr);
    xcb_window_t host = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(owner);
    if (host == XCB_WINDOW_NONE) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = host;
    message.type = presenter->atoms_.VLM_NEW_WINDOW;
    xcb_send_event(c, 0, host, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // GetInputFocus is a round trip, so by the time its reply arrives the server has handled the
    // SendEvent before it.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // delivered before we go
    return true;
}

void X11Presenter::claimHostSelection() {
    // The first host on the display takes the desktop entry's requests; later ones run on their own.
    auto* owner = xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, atoms_.VLM_HOST), nullptr);
    bool taken = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    // Taken only when nobody holds it, so an earlier host keeps the role.
    if (!taken) xcb_set_selection_owner(connection_, utilityWindow_, atoms_.VLM_HOST, XCB_CURRENT_TIME);
}

void X11Presenter::stop() {
    reader_.stop();
    if (clipboard_) appkit::Pasteboard::general().setProvider(nullptr);
    if (primary_) appkit::Pasteboard::primarySelection().setProvider(nullptr);
}

bool X11Presenter::windowManagerRunning() {
    // A window manager is the one client that selects substructure redirection on the root.
    std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    // A checked request waits for the server's verdict. An error means another client already
    // holds the redirection.
    auto cookie = xcb_change_window_attributes_checked(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask);
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    bool running = error != nullptr;
    std::free(error);
    if (!running) {
        std::uint32_t none = 0;
        // The probe got the redirection, so it is given back at once by emptying the root's event
        // mask.
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &none);
    }
    return running;
}

// ---- windows ---------------------------------------------------------------------------

namespace {
// Popups take pointer and exposure events only and never the keyboard.
constexpr std::uint32_t kPopupEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                       XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                       XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                       XCB_EVENT_MASK_LEAVE_WINDOW;
}  // namespace

xcb_window_t X11Presenter::createXWindow(XRect g, bool overrideRedirect) {
    xcb_window_t id = xcb_generate_id(connection_);
    std::uint32_t events = kPopupEvents;
    // Managed windows also take focus and key events.
    if (!overrideRedirect)
        events |= XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    // No background: until the first copy the window keeps what was under it rather than flashing.
    std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, overrideRedirect ? 1u : 0u, overrideRedirect ? 1u : 0u, events};
    // The values follow the attribute bits: background pixmap, override-redirect, save-under,
    // event mask. Override-redirect and save-under are set only for popups.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id, screen_->root, static_cast<std::int16_t>(g.x),
                      static_cast<std::int16_t>(g.y), static_cast<std::uint16_t>(g.width),
                      static_cast<std::uint16_t>(g.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_SAVE_UNDER | XCB_CW_EVENT_MASK, values);
    return id;
}

X11Presenter::Surface& X11Presenter::windowSurface(appkit::Window& window) {
    // A surface is made on first use and then kept under the window's number.
    auto it = windows_.find(window.windowNumber());
    if (it != windows_.end()) return it->second;
    Surface& s = windows_[window.windowNumber()];
    // Held weakly, so a surface whose window is gone is skipped by the lock() checks.
    s.window = std::static_pointer_cast<appkit::Window>(window.shared_from_this());
    s.geometry = geometry_.toX(window.surfaceFrame());
    s.id = createXWindow(s.geometry, false);
    // The cairo surface starts at the window's size, and place keeps that size in step.
    s.cairo = cairo_xcb_surface_create(connection_, s.id, rootVisual(), static_cast<int>(s.geometry.width),
                                       static_cast<int>(s.geometry.height));
    describeWindow(s, window);
    return s;
}

X11Presenter::Surface& X11Presenter::popupSurface(appkit::PopupWindow& popup) {
    auto it = popups_.find(popup.popupNumber());
    if (it != popups_.end()) return it->second;
    Surface& s = popups_[popup.popupNumber()];
    s.popup = popup.self<appkit::PopupWindow>();
    s.geometry = geometry_.toX(popup.frame());
    // Rounded corners and shadows show what is under them: through the alpha of an ARGB
    // window where a compositing manager blends it, else through the window's shape.
    s.argb = popupVisual_.useArgb();
    s.id = s.argb ? popupVisual_.createArgbWindow(s.geometry, kPopupEvents) : createXWindow(s.geometry, true);
    s.cairo = cairo_xcb_surface_create(connection_, s.id, s.argb ? popupVisual_.argbVisual() : rootVisual(),
                                       static_cast<int>(s.geometry.width), static_cast<int>(s.geometry.height));
    // Popovers are typed as popup menus and every other kind as dropdown menus, for the window
    // manager or compositor.
    xcb_atom_t type = popup.kind() == appkit::PopupKind::Popover ? atoms_._NET_WM_WINDOW_TYPE_POPUP_MENU
                                                                 : atoms_._NET_WM_WINDOW_TYPE_DROPDOWN_MENU;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, s.id, atoms_._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 32, 1, &type);
    // Popups get only their class and type, without describeWindow's protocols, icon or hints.
    xcb_icccm_set_wm_class(connection_, s.id, sizeof kWindowClass, kWindowClass);
    return s;
}

void X11Presenter::destroySurface(Surface& s) {
    if (s.cairo) {
        // Finishing before destroying makes cairo send what it holds for the window and drop its
        // use of it before the window is destroyed.
        cairo_surface_finish(s.cairo);
        cairo_surface_destroy(s.cairo);
        s.cairo = nullptr;
    }
    // Removing the Surface from its map is left to the caller.
    if (s.id != XCB_WINDOW_NONE) xcb_destroy_window(connection_, s.id);
    s.id = XCB_WINDOW_NONE;
}

void X11Presenter::describeWindow(const Surface& s, appkit::Window& window) {
    xcb_icccm_set_wm_class(connection_, s.id, sizeof kWindowClass, kWindowClass);
    xcb_atom_t protocols[] = {atoms_.WM_DELETE_WINDOW, atoms_._NET_WM_PING};
    // Both protocols are answered in handleEvent's client message case.
    xcb_icccm_set_wm_protocols(connection_, s.id, atoms_.WM_PROTOCOLS, 2, protocols);
    std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, s.id, atoms_._NET_WM_PID, XCB_ATOM_CARDINAL, 32, 1, &pid);
    // The buffer is zero-filled and one byte is held back, so the name ends in NUL even if
    // gethostname truncates it.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        xcb_icccm_set_wm_client_machine(connection_, s.id, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(std::strlen(host)), host);
    const auto& icon = iconProperty();
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, s.id, atoms_._NET_WM_ICON, XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(icon.size()), icon.data());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, s.id, atoms_._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 32, 1,
                        &atoms_._NET_WM_WINDOW_TYPE_NORMAL);
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, 1);
    xcb_icccm_wm_hints_set_normal(&hints);
    // Every window names the utility window as its group leader, so the window manager sees them
    // as one application.
    xcb_icccm_wm_hints_set_window_group(&hints, utilityWindow_);
    xcb_icccm_set_wm_hints(connection_, s.id, &hints);
    const std::string& title = window.title();
    // The title goes in both WM_NAME and _NET_WM_NAME, each as UTF-8.
    xcb_icccm_set_wm_name(connection_, s.id, atoms_.UTF8_STRING, 8, static_cast<std::uint32_t>(title.size()), title.data());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, s.id, atoms_._NET_WM_NAME, atoms_.UTF8_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    setSizeHints(s, window);
}

void X11Presenter::setSizeHints(const Surface& s, appkit::Window& window) {
    xcb_size_hints_t hints{};
    // The first argument 0 marks the position and size as chosen by the program rather than the
    // user.
    xcb_icccm_size_hints_set_position(&hints, 0, s.geometry.x, s.geometry.y);
    xcb_icccm_size_hints_set_size(&hints, 0, static_cast<std::int32_t>(s.geometry.width),
                                  static_cast<std::int32_t>(s.geometry.height));
    if (!(window.styleMask() & appkit::kWindowStyleResizable)) {
        // A window the user cannot resize has one size.
        xcb_icccm_size_hints_set_min_size(&hints, static_cast<std::int32_t>(s.geometry.width),
                                          static_cast<std::int32_t>(s.geometry.height));
        xcb_icccm_size_hints_set_max_size(&hints, static_cast<std::int32_t>(s.geometry.width),
                                          static_cast<std::int32_t>(s.geometry.height));
    } else if (window.showsMenuBar()) {
        // For example, a 24-point menu bar gives a minimum height of 25.
        xcb_icccm_size_hints_set_min_size(&hints, 1, static_cast<std::int32_t>(window.menuBarHeight()) + 1);
    }
    xcb_icccm_set_wm_normal_hints(connection_, s.id, &hints);
}

void X11Presenter::place(Surface& s, XRect g) {
    // Placing a surface where it already is sends nothing.
    if (g == s.geometry) return;
    bool resized = g.width != s.geometry.width || g.height != s.geometry.height;
    s.geometry = g;
    // The values follow the configure bits: x, y, width, height.
    std::uint32_t values[] = {static_cast<std::uint32_t>(g.x), static_cast<std::uint32_t>(g.y), g.width, g.height};
    xcb_configure_window(connection_, s.id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    // The cairo surface is resized only when the size changed, not on a move.
    if (resized && s.cairo)
        cairo_xcb_surface_set_size(s.cairo, static_cast<int>(g.width), static_cast<int>(g.height));
}

void X11Presenter::showWindow(Surface& s, appkit::Window& window) {
    if (s.mapped) return;
    // Placed and hinted before mapping, so the window appears at the model's current frame.
    place(s, geometry_.toX(window.surfaceFrame()));
    setSizeHints(s, window);
    xcb_map_window(connection_, s.id);
    std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // Raised explicitly after mapping.
    xcb_configure_window(connection_, s.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    s.mapped = true;
    raisePopupsOf(window);
    // Everything it shows is copied once it is up (and again on each expose).
    window.setNeedsDisplay();
    dirtyWindows_.insert(window.windowNumber());
    // Comes after mapped is set, since focus does nothing for an unmapped surface.
    if (window.isKeyWindow()) focus(s);
}

void X11Presenter::hideWindow(Surface& s, appkit::Window& window) {
    if (!s.mapped) return;
    s.mapped = false;
    // Counts the UnmapNotify this hiding will cause, so handleEvent does not take it for the user
    // iconifying the window.
    ++s.unmapsExpected;
    if (window.isMiniaturized() && hasWindowManager_) {
        // Iconified the way the window manager expects to be asked.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = s.id;
        message.type = atoms_.WM_CHANGE_STATE;
        message.data.data32[0] = kIconicState;
        // Sent to the root with the substructure masks, so the window manager receives it.
        xcb_send_event(connection_, 0, screen_->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    } else {
        xcb_unmap_window(connection_, s.id);
    }
}

void X11Presenter::focus(Surface& s) {
    // Asked every time the model's key window changes (never in answer to our own focus
    // events, which only make an already key window key): a stale idea of where X's focus
    // is would leave the keyboard with a window that is gone.
    if (!s.mapped) return;
    if (hasWindowManager_) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = s.id;
        message.type = atoms_._NET_ACTIVE_WINDOW;
        // Source indication 1 marks the request as coming from an application.
        message.data.data32[0] = 1;  // asked by an application
        // The time of the latest user input seen in pointerEvent or keyEvent.
        message.data.data32[1] = userTime_;
        // The request's sequence number is kept so that FocusIn events older than it can be
        // ignored.
        focusRequest_ = xcb_send_event(connection_, 0, screen_->root,
                                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                       reinterpret_cast<const char*>(&message))
                            .sequence;
    } else {
        std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection_, s.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        // Without a window manager, the window is raised and focused directly, with focus
        // reverting to its parent.
        focusRequest_ = xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, s.id, XCB_CURRENT_TIME).sequence;
        if (auto window = s.window.lock()) raisePopupsOf(*window);
    }
}

void X11Presenter::raisePopupsOf(appkit::Window& window) {
    // A popup floats over the window it belongs to: raising the window must not bury it.
    for (const auto& popup : window.popups()) {
        auto it = popups_.find(popup->popupNumber());
        if (it == popups_.end() || !it->second.mapped) continue;
        std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection_, it->second.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
}

void X11Presenter::windowChanged(appkit::Window& window, appkit::WindowChange change) {
    auto it = windows_.find(window.windowNumber());
    // Null when the window has never had a surface.
    Surface* s = it == windows_.end() ? nullptr : &it->second;
    switch (change) {
        case appkit::WindowChange::Visibility:
            // Showing creates the surface on demand, while hiding only touches one that exists.
            if (window.isVisible())
                showWindow(windowSurface(window), window);
            else if (s)
                hideWindow(*s, window);
            break;
        case appkit::WindowChange::Closed:
            if (s) {
                destroySurface(*s);
                // Erased only after destroySurface, which needs the Surface.
                windows_.erase(it);
            }
            // A closed window's pending copy is dropped.
            dirtyWindows_.erase(window.windowNumber());
            break;
        case appkit::WindowChange::Frame:
            if (s) {
                place(*s, geometry_.toX(window.surfaceFrame()));
                // Renewed because a fixed-size window's minimum and maximum follow its new size.
                setSizeHints(*s, window);
            }
            break;
        case appkit::WindowChange::Title:
            if (s) {
                const std::string& title = window.title();
                xcb_icccm_set_wm_name(connection_, s->id, atoms_.UTF8_STRING, 8,
                                      static_cast<std::uint32_t>(title.size()), title.data());
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, s->id, atoms_._NET_WM_NAME, atoms_.UTF8_STRING,
                                    8, static_cast<std::uint32_t>(title.size()), title.data());
            }
            break;
        case appkit::WindowChange::Key:
            // Only gaining key status moves X's focus, and losing it asks nothing.
            if (s && window.isKeyWindow()) focus(*s);
            break;
        case appkit::WindowChange::Modal:
            if (s) focus(*s);
            break;
    }
    xcb_flush(connection_);
}

void X11Presenter::windowNeedsDisplay(appkit::Window& window) { dirtyWindows_.insert(window.windowNumber()); }

void X11Presenter::popupChanged(appkit::PopupWindow& popup, appkit::PopupChange change) {
    switch (change) {
        case appkit::PopupChange::Shown: {
            Surface& s = popupSurface(popup);
            // Override-redirect popups are mapped and raised directly, with no window manager
            // involved.
            if (!s.mapped) {
                xcb_map_window(connection_, s.id);
                std::uint32_t above = XCB_STACK_MODE_ABOVE;
                xcb_configure_window(connection_, s.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
                s.mapped = true;
            }
            // Popups are drawn and copied in displayPass through their owner window, so the owner
            // is what gets marked.
            if (auto owner = popup.owner()) dirtyWindows_.insert(owner->windowNumber());
            break;
        }
        case appkit::PopupChange::Frame:
            if (auto it = popups_.find(popup.popupNumber()); it != popups_.end()) {
                place(it->second, geometry_.toX(popup.frame()));
                // A popup without alpha composes the pixels under it, so after a move it must be
                // copied again even if it drew nothing new.
                it->second.stale = true;
            }
            if (auto owner = popup.owner()) dirtyWindows_.insert(owner->windowNumber());
            break;
        case appkit::PopupChange::Closed:
            if (auto it = popups_.find(popup.popupNumber()); it != popups_.end()) {
                destroySurface(it->second);
                popups_.erase(it);
            }
            break;
    }
    xcb_flush(connection_);
}

void X11Presenter::popupNeedsDisplay(appkit::PopupWindow& popup) {
    if (auto owner = popup.owner()) dirtyWindows_.insert(owner->windowNumber());
}

// ---- pixels ----------------------------------------------------------------------------

void X11Presenter::displayPass() {
    // Runs after each main-queue turn. It draws every dirty, mapped, open window and copies what
    // changed, followed by its popups.
    if (dirtyWindows_.empty()) return;
    // The set is moved out first, so windows marked dirty during this pass wait for the next one.
    auto dirty = std::move(dirtyWindows_);
    dirtyWindows_.clear();
    bool copied = false;
    for (int number : dirty) {
        auto it = windows_.find(number);
        if (it == windows_.end() || !it->second.mapped) continue;
        auto window = it->second.window.lock();
        if (!window || window->isClosed()) continue;
        // Returns the rectangles it drew, which are the ones to copy.
        auto rects = window->displayIfNeeded();
        if (!rects.empty()) {
            blitWindow(it->second, *window, rects);
            copied = true;
        }
        // A popup without alpha shows the pixels under it (the window's and the popups'
        // below) composed into its edges: it is copied again when any of them changed.
        bool below = !rects.empty();
        // A copy of the popup list is walked, so changes made to the owner's list while popups
        // draw do not disturb the loop.
        for (auto& popup : std::vector<std::shared_ptr<appkit::PopupWindow>>(window->popups())) {
            auto p = popups_.find(popup->popupNumber());
            if (!popup->isShown() || p == popups_.end()) continue;
            // Once any layer is copied, every popup above it is copied too. For example, an owner
            // redraw recopies every shown popup, and a redraw of the second popup recopies the
            // second and third.
            if (!popup->displayIfNeeded().empty() || below || p->second.stale) {
                blitPopup(p->second, *popup);
                p->second.stale = false;
                below = true;
                copied = true;
            }
        }
    }
    if (copied) xcb_flush(connection_);
}

void X11Presenter::blitWindow(Surface& s, appkit::Window& window, const std::vector<Rect>& rects) {
    const appkit::Bitmap& pixels = window.bitmap();
    if (pixels.isNull() || !s.cairo || rects.empty()) return;
    // Only the damaged rectangles travel, never the whole image.
    if (pixels_ && pixels_->canPut()) {
        pixels_->put(s.id, pixels, rects);
        return;
    }
    // The cairo path copies from the bitmap's surface with SOURCE, which replaces the window's
    // pixels rather than blending over them.
    cairo_t* cr = cairo_create(s.cairo);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (const auto& r : rects) {
        // Each rectangle is a view of the bitmap placed at the same window coordinates.
        cairo_surface_t* part = cairo_surface_create_for_rectangle(pixels.surface(), r.minX(), r.minY(), r.size.width,
                                                                   r.size.height);
        cairo_set_source_surface(cr, part, r.minX(), r.minY());
        cairo_rectangle(cr, r.minX(), r.minY(), r.size.width, r.size.height);
        cairo_fill(cr);
        cairo_surface_destroy(part);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s.cairo);
}

void X11Presenter::blitPopup(Surface& s, appkit::PopupWindow& popup) {
    const appkit::Bitmap& pixels = popup.bitmap();
    if (pixels.isNull() || !s.cairo) return;
    auto put = [&](const appkit::Bitmap& image) {
        cairo_t* out = cairo_create(s.cairo);
        cairo_set_operator(out, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(out, image.surface(), 0, 0);
        cairo_paint(out);
        cairo_destroy(out);
        cairo_surface_flush(s.cairo);
    };
    if (s.argb) {
        // The compositing manager blends the premultiplied pixels over whatever is under them.
        put(pixels);
        return;
    }
    // No alpha: the popup is laid over what the host knows lies under it (the owner's pixels
    // and the popups below this one, as the window's snapshot shows them), and the window is
    // cut to its shape so that elsewhere the screen's own pixels show.
    appkit::Bitmap composite(pixels.width(), pixels.height());
    cairo_t* cr = cairo_create(composite.surface());
    // The background fills any part the owner's image does not reach, drawn in the application's
    // current appearance.
    appkit::Application::shared().effectiveAppearance()->performAsCurrentDrawingAppearance([&] {
        if (auto background = appkit::Color::named("windowBackgroundColor")) {
            appkit::GraphicsContext context(cr, true);
            context.fillRect(foundation::makeRect(0, 0, pixels.width(), pixels.height()), *background);
        }
    });
    auto owner = popup.owner();
    auto ownerSurface = owner ? windows_.find(owner->windowNumber()) : windows_.end();
    XRect covered{0, 0, 0, 0};
    if (owner && ownerSurface != windows_.end() && !owner->bitmap().isNull()) {
        XRect o = ownerSurface->second.geometry;
        // The owner is painted at the difference of the two X positions. For example, an owner at
        // 100,50 and a popup at 300,200 puts the owner at -200,-150.
        cairo_set_source_surface(cr, owner->bitmap().surface(), o.x - s.geometry.x, o.y - s.geometry.y);
        cairo_paint(cr);
        // `covered` is the owner's rectangle in popup pixels, where applyShape also keeps partly
        // transparent pixels.
        covered = XRect{o.x - s.geometry.x, o.y - s.geometry.y, o.width, o.height};
        for (const auto& lower : owner->popups()) {
            // Popups earlier in the owner's list lie below this one. Walking stops at this popup,
            // so only those below are painted.
            if (lower.get() == &popup) break;
            auto found = popups_.find(lower->popupNumber());
            if (!lower->isShown() || found == popups_.end() || lower->bitmap().isNull()) continue;
            XRect l = found->second.geometry;
            cairo_set_source_surface(cr, lower->bitmap().surface(), l.x - s.geometry.x, l.y - s.geometry.y);
            cairo_paint(cr);
        }
    }
    cairo_set_source_surface(cr, pixels.surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    put(composite);
    // The shape is taken from the popup's own pixels, not from the composite.
    popupVisual_.applyShape(s.id, pixels, covered, s.shape);
}

// ---- events ----------------------------------------------------------------------------

X11Presenter::Surface* X11Presenter::surfaceForX(xcb_window_t id) {
    // A linear search over both maps. The result is null for a window that is not ours.
    for (auto* surfaces : {&windows_, &popups_})
        for (auto& [number, surface] : *surfaces)
            if (surface.id == id) return &surface;
    return nullptr;
}

void X11Presenter::handleEvent(const xcb_generic_event_t& event) {
    // Masking the top bit treats events sent by other clients like the server's own.
    std::uint8_t type = event.response_type & 0x7f;
    if (type == 0) return;  // an error of a request that asked for no reply: nothing depends on it
    // Every XKB event comes under the single event base number, with its kind in the next byte.
    if (keyboardReady_ && type == keyboard_.xkbEventBase()) {
        keyboard_.handleXkbEvent(event);
        return;
    }
    // The clipboard, the primary selection and the pixel copier each claim their own events before
    // the general switch.
    if (clipboard_ && clipboard_->handleEvent(event)) return;
    if (primary_ && primary_->handleEvent(event)) return;
    if (pixels_ && pixels_->handleEvent(event)) return;
    switch (type) {
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
        case XCB_ENTER_NOTIFY: pointerEvent(event); break;
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            keyEvent(reinterpret_cast<const xcb_key_press_event_t&>(event), type == XCB_KEY_PRESS);
            break;
        case XCB_EXPOSE: {
            const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
            Surface* s = surfaceForX(expose.window);
            if (!s) break;
            // A window copies only the exposed area, while a popup is always copied whole.
            if (auto window = s->window.lock())
                blitWindow(*s, *window, {foundation::makeRect(expose.x, expose.y, expose.width, expose.height)});
            else if (auto popup = s->popup.lock())
                blitPopup(*s, *popup);
            xcb_flush(connection_);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (configure.window == screen_->root) {
                // The screen changed size: the model's screen follows, and with it where each window sits.
                geometry_ = ScreenGeometry(configure.height);
                // The model's screen size follows, and the geometry is rebuilt from the new height
                // so toX places windows by it.
                appkit::Screen::setSize(foundation::Size{static_cast<double>(configure.width),
                                                         static_cast<double>(configure.height)});
                for (auto& [number, s] : windows_)
                    if (auto window = s.window.lock()) place(s, geometry_.toX(window->surfaceFrame()));
                xcb_flush(connection_);
            } else {
                configureFromUser(configure);
            }
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            if (message.window == utilityWindow_ && message.type == atoms_.VLM_NEW_WINDOW) {
                // Requests beyond what the limiter admits at this time are dropped.
                if (!newWindowRequests_.admit(RequestLimiter::Clock::now())) break;
                // As the Dock menu's "New Window" would: this desktop's counterpart is the desktop entry.
                auto menu = appkit::Application::shared().dockMenu();
                if (auto item = menu ? menu->itemWithTitle("New Window") : nullptr)
                    appkit::user_input::chooseMenuItem(item);
                break;
            }
            // Only 32-bit WM_PROTOCOLS messages for our own windows go further.
            if (message.type != atoms_.WM_PROTOCOLS || message.format != 32) break;
            Surface* s = surfaceForX(message.window);
            auto window = s ? s->window.lock() : nullptr;
            if (!window) break;
            if (message.data.data32[0] == atoms_.WM_DELETE_WINDOW) {
                // The window manager's close button: the model's own close path, with its notifications.
                window->performClose();
            } else if (message.data.data32[0] == atoms_._NET_WM_PING) {
                // The pong is the same message sent back to the root, which is where the window
                // manager listens for it.
                xcb_client_message_event_t pong = message;
                pong.window = screen_->root;
                xcb_send_event(connection_, 0, screen_->root,
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                               reinterpret_cast<const char*>(&pong));
                xcb_flush(connection_);
            }
            break;
        }
        case XCB_FOCUS_IN: {
            const auto& focusIn = reinterpret_cast<const xcb_focus_in_event_t&>(event);
            // Focus changes caused by grabs, or by the pointer, say nothing about the keyboard's
            // window.
            if (focusIn.detail == XCB_NOTIFY_DETAIL_POINTER || focusIn.mode == XCB_NOTIFY_MODE_GRAB ||
                focusIn.mode == XCB_NOTIFY_MODE_UNGRAB)
                break;
            compose_.reset();  // a sequence half typed in another window does not go on here
            // Focus that went somewhere before our latest request is out of date: following it
            // would undo the model's newer choice (and two such could chase each other forever).
            if (static_cast<std::int16_t>(static_cast<std::uint16_t>(focusIn.sequence - focusRequest_)) < 0) break;
            // The sequence check above takes the 16-bit difference, so it holds across wraparound.
            // For example, a request at 0x0020 and an event at 0x0010 give -16, which is stale,
            // while 0xFFFE and 0x0001 give 3, which is not.
            Surface* s = surfaceForX(focusIn.event);
            auto window = s ? s->window.lock() : nullptr;
            // Only a visible window that is not yet key is made key, so the model's own focus
            // changes do not come back here.
            if (window && window->isVisible() && !window->isKeyWindow()) window->makeKeyWindow();
            // The window manager raised it: its popups go back on top.
            if (window) raisePopupsOf(*window);
            // While a chooser waits, the keyboard stays with it.
            if (auto modal = appkit::Application::shared().modalWindow(); modal && window && modal != window)
                if (auto m = windows_.find(modal->windowNumber()); m != windows_.end()) focus(m->second);
            // Flushes the raise and any focus request.
            xcb_flush(connection_);
            break;
        }
        case XCB_FOCUS_OUT: focusLeft(reinterpret_cast<const xcb_focus_out_event_t&>(event)); break;
        case XCB_MAP_NOTIFY: {
            const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            Surface* s = surfaceForX(map.window);
            auto window = s ? s->window.lock() : nullptr;
            // Restored from an icon by the desktop.
            if (window && window->isMiniaturized()) {
                // Marked mapped before deminiaturize, so showWindow, which returns early for a
                // mapped surface, does not map it again.
                s->mapped = true;
                window->deminiaturize();
            }
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto& unmap = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
            Surface* s = surfaceForX(unmap.window);
            if (!s) break;
            // Our own hide or iconify request caused this unmap, so it is consumed and ignored.
            if (s->unmapsExpected > 0) {
                --s->unmapsExpected;
                break;
            }
            // Iconified by the window manager's own button: the model miniaturises.
            auto window = s->window.lock();
            // Only a visible, miniaturizable window follows the window manager into
            // miniaturization. Otherwise the surface is just marked unmapped.
            s->mapped = false;
            if (window && window->isVisible() && (window->styleMask() & appkit::kWindowStyleMiniaturizable))
                window->miniaturize();
            break;
        }
        default: break;
    }
}

void X11Presenter::focusLeft(const xcb_focus_out_event_t& focusOut) {
    // Grab changes, moves to a child and pointer focus leave the application active.
    if (focusOut.mode == XCB_NOTIFY_MODE_GRAB || focusOut.mode == XCB_NOTIFY_MODE_UNGRAB ||
        focusOut.detail == XCB_NOTIFY_DETAIL_INFERIOR || focusOut.detail == XCB_NOTIFY_DETAIL_POINTER)
        return;
    // Gone to another of our windows, or away from the application? The server knows now.
    auto* reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    // A round trip asks where focus is now.
    bool answered = reply != nullptr;
    xcb_window_t focused = answered ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    // Without an answer, or with focus in another of our windows, the application stays active.
    if (!answered || surfaceForX(focused)) return;
    appkit::Application::shared().deactivate();
}

void X11Presenter::configureFromUser(const xcb_configure_notify_event_t& configure) {
    Surface* s = surfaceForX(configure.window);
    auto window = s ? s->window.lock() : nullptr;
    if (!window) return;
    XRect g{configure.x, configure.y, configure.width, configure.height};
    // The top bit marks events sent with SendEvent.
    bool synthetic = (configure.response_type & 0x80) != 0;
    if (!synthetic && hasWindowManager_) {
        // A real event under a reparenting window manager is relative to its frame: ask
        // where the window is on the screen.
        auto cookie = xcb_translate_coordinates(connection_, s->id, screen_->root, 0, 0);
        // If the translation gets no reply, the frame-relative position is used as it stands.
        if (auto* reply = xcb_translate_coordinates_reply(connection_, cookie, nullptr)) {
            g.x = reply->dst_x;
            g.y = reply->dst_y;
            std::free(reply);
        }
    }
    // Any client may send a synthetic one, and a window manager's only says where the window
    // went: it moves the window, never resizes it.
    if (synthetic) {
        // Synthetic events keep the current size.
        g.width = s->geometry.width;
        g.height = s->geometry.height;
    }
    if (g == s->geometry) return;  // where we put it
    bool resized = g.width != s->geometry.width || g.height != s->geometry.height;
    s->geometry = g;
    if (resized && s->cairo) cairo_xcb_surface_set_size(s->cairo, static_cast<int>(g.width), static_cast<int>(g.height));
    // The surface's geometry and cairo size are updated before the model hears of the new frame.
    Rect frame = geometry_.toModel(g);
    if (frame != window->surfaceFrame()) window->setSurfaceFrame(frame);
}

void X11Presenter::sendToModel(Event& e, Surface& s, double x, double y) {
    if (auto window = s.window.lock()) {
        e.window = window;
        // Surface pixels are converted into the window's base coordinates.
        e.locationInWindow = window->surfacePointToBase(foundation::Point{x, y});
    } else if (auto popup = s.popup.lock()) {
        e.window = popup->owner();
        e.popup = popup;
        // A popup event goes to its owner window with the point flipped inside the popup. For
        // example, a height of 200 and y 30 give 170.
        e.locationInWindow = foundation::Point{x, popup->frame().size.height - y};
    } else {
        return;
    }
    appkit::Application::shared().sendEvent(e);
}

void X11Presenter::updateCursor(Surface& s, double x, double y) {
    auto window = s.window.lock();
    appkit::Cursor cursor =
        window ? window->cursorAtPoint(window->surfacePointToBase(foundation::Point{x, y})) : appkit::Cursor::Arrow;
    // Nothing is sent when the cursor has not changed, or when there is no cursor context.
    if (cursor == s.cursor || !cursorContext_) return;
    s.cursor = cursor;
    auto found = cursors_.find(cursor);
    if (found == cursors_.end()) {
        const char* name = cursor == appkit::Cursor::IBeam             ? "xterm"
                           : cursor == appkit::Cursor::ResizeLeftRight ? "sb_h_double_arrow"
                                                                       : "left_ptr";
        // Each cursor kind is loaded once from the cursor theme and cached, to be freed in the
        // destructor. Any kind not named here shows left_ptr.
        found = cursors_.emplace(cursor, xcb_cursor_load_cursor(cursorContext_, name)).first;
    }
    xcb_change_window_attributes(connection_, s.id, XCB_CW_CURSOR, &found->second);
    xcb_flush(connection_);
}

void X11Presenter::pointerEvent(const xcb_generic_event_t& event) {
    // Presses, releases, motion and crossing share their layout up to the state field.
    const auto& p = reinterpret_cast<const xcb_button_press_event_t&>(event);
    Surface* s = surfaceForX(p.event);
    if (!s) return;
    std::uint8_t type = event.response_type & 0x7f;
    double x = p.event_x, y = p.event_y;
    if (type == XCB_ENTER_NOTIFY) {
        updateCursor(*s, x, y);
        return;
    }
    // Crossing events return above, so only presses, releases and motion update the user time used
    // in focus and selection requests.
    userTime_ = p.time;
    if (clipboard_) clipboard_->setUserTime(p.time);
    if (primary_) primary_->setUserTime(p.time);
    Event e;
    e.modifierFlags = modifierFlagsForXState(p.state);
    if (type == XCB_MOTION_NOTIFY) {
        // Button1Mask, Button2Mask, Button3Mask: a drag of the button that is down.
        if (p.state & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)) {
            // If several buttons are down, the first found among 1, 3 and 2 wins, giving model
            // buttons 0, 1 and 2.
            int button = (p.state & XCB_BUTTON_MASK_1) ? 0 : (p.state & XCB_BUTTON_MASK_3) ? 1 : 2;
            e.type = dragType(button);
            e.buttonNumber = button;
        } else {
            e.type = EventType::MouseMoved;
            updateCursor(*s, x, y);
        }
        sendToModel(e, *s, x, y);
        return;
    }
    if (p.detail >= 4 && p.detail <= 7) {
        // Wheel notches come as presses of buttons 4 to 7; their releases mean nothing.
        if (type != XCB_BUTTON_PRESS) return;
        e.type = EventType::ScrollWheel;
        // Buttons 4 and 5 scroll up and down by 40 points, while 6 and 7 scroll left and right.
        e.deltaY = p.detail == 4 ? -kWheelStep : p.detail == 5 ? kWheelStep : 0;
        e.deltaX = p.detail == 6 ? -kWheelStep : p.detail == 7 ? kWheelStep : 0;
        sendToModel(e, *s, x, y);
        return;
    }
    // Buttons beyond 7 produce no event.
    if (p.detail > 3) return;
    int button = modelButton(p.detail);
    e.buttonNumber = button;
    if (type == XCB_BUTTON_PRESS) {
        e.type = downType(button);
        // The click count is computed on each press from the window, button, position and time. A
        // release reuses the count of the press before it.
        lastClickCount_ = clicks_.press(s->id, button, p.event_x, p.event_y, p.time);
    } else {
        e.type = upType(button);
    }
    e.clickCount = lastClickCount_;
    sendToModel(e, *s, x, y);
}

void X11Presenter::keyEvent(const xcb_key_press_event_t& event, bool down) {
    if (!keyboardReady_) return;
    userTime_ = event.time;
    if (clipboard_) clipboard_->setUserTime(event.time);
    if (primary_) primary_->setUserTime(event.time);
    auto key = keyboard_.keyFor(event.detail, event.state);
    // With detectable auto-repeat, which start turns on, a repeat is a press of the key already
    // held, with no release between.
    bool repeat = down && heldKey_ == event.detail;
    // Only the release of the held key clears it, and a release of any other key leaves it.
    heldKey_ = down ? event.detail : (heldKey_ == event.detail ? 0 : heldKey_);
    // The held-key record is updated first, so lone modifier keys still end a repeat run but
    // produce no event.
    if (isModifierKeysym(key.keysym)) return;
    // Only presses go through compose, and releases always reach the model. A press that only
    // moves a sequence on produces no event.
    if (down && !compose_.filterKeyPress(key.keysym, key.modifierFlags, key.translated.characters)) return;
    Surface* s = surfaceForX(event.event);
    std::shared_ptr<appkit::Window> window = s ? s->window.lock() : nullptr;
    Event e;
    e.type = down ? EventType::KeyDown : EventType::KeyUp;
    e.keyCode = key.translated.keyCode;
    e.characters = key.translated.characters;
    e.modifierFlags = key.modifierFlags;
    e.isARepeat = repeat;
    // The window is null when the event's window is not one of ours.
    e.window = window;
    appkit::Application::shared().sendEvent(e);
}

}  // namespace vlm::display
