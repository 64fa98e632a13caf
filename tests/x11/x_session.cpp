/*
 * Starts a headless X server and drives it from a test through XCB. Xvfb forks the server and
 * learns its display name from the pipe handed to -displayfd. XClient connects to that display and
 * creates a hidden 1x1 window of its own. That window serves as its focus target, selection owner
 * and clipboard requestor. From there XClient inspects top-level windows, fakes pointer and key
 * input through XTEST, grabs screen pixels and the XFixes cursor image, and serves or reads
 * selections by polling events. Most actions end with sync(), so the server has handled them
 * before the caller looks at the result.
 */
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace vlm::x11test {

namespace {
// Keysym that key() adds as a held key when the wanted keysym was found only in the shifted column
// of the keyboard map.
constexpr std::uint32_t kShiftL = 0xffe1;

// Checks three fixed directories in order and returns the first executable Xvfb path, or an empty
// string when none qualifies.
std::string findXvfb() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::string path = std::string(dir) + "/Xvfb";
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
}
}  // namespace

// Lets a test skip itself when no server binary exists, turning the empty path into nullopt.
std::optional<std::string> Xvfb::available() {
    auto path = findXvfb();
    if (path.empty()) return std::nullopt;
    return path;
}

// Returns early, with nothing started, if no binary is found or the pipe cannot be made.
Xvfb::Xvfb(int width, int height) {
    auto path = findXvfb();
    if (path.empty()) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    // If fork fails it returns -1, so the parent path runs. The read then sees end-of-file on the
    // closed write end, and name_ is never set.
    pid_ = ::fork();
    if (pid_ == 0) {
        // The server goes with the tests, however they end.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        // The child's write end stays open across exec, and its descriptor number is what
        // -displayfd writes to.
        std::string fd = std::to_string(fds[1]);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // The server's stderr goes to /dev/null to keep test output quiet.
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, STDERR_FILENO);
        ::execl(path.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // Xvfb writes its display number once it listens.
    std::string number;
    // Waits in 200 ms poll slices for at most 20 seconds. A poll error ends the loop at once.
    pollfd p{fds[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && ::poll(&p, 1, 200) >= 0) {
        // POLLHUP is accepted so that a server which exits early still reaches read(), which
        // returns 0 and ends the loop.
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        char c;
        // Reads one byte at a time up to the newline. For example, a server writing "99\n" gives
        // number "99" and name_ ":99".
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    // A timeout or early exit leaves number empty, so name_ stays unset and callers can tell that
    // startup failed.
    if (!number.empty()) name_ = ":" + number;
}

// Sends SIGTERM, then reaps the child so no zombie outlives the test.
Xvfb::~Xvfb() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

// xcb_connect fills screenNumber from the display string. On a connection error it returns before
// screen_ and own_ are set, and the destructor still disconnects.
XClient::XClient(const std::string& display) {
    int screenNumber = 0;
    connection_ = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection_)) return;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Steps the roots iterator forward to the screen named in the display string.
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    screen_ = it.data;
    // Creates the client's own window, which stays unmapped until takeFocus(). It is also the
    // requestor whose property receives the text read by readClipboard().
    own_ = xcb_generate_id(connection_);
    std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, own_, screen_->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_EVENT_MASK, &mask);
    // Flushes so the window exists on the server before any later request names it.
    xcb_flush(connection_);
}

XClient::~XClient() {
    if (connection_) xcb_disconnect(connection_);
}

// only_if_exists is 0, so the server creates the atom if it is missing. A failed reply yields
// XCB_ATOM_NONE.
xcb_atom_t XClient::atom(const std::string& name) {
    auto* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

// Makes a round trip whose reply is discarded. The reply only arrives after every earlier request
// has been processed.
void XClient::sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

// Lists the root's children in the server's stacking order. A child whose attribute or geometry
// reply fails, for example one destroyed meanwhile, is left out.
std::vector<WindowInfo> XClient::topLevels() {
    std::vector<WindowInfo> out;
    auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, screen_->root), nullptr);
    if (!tree) return out;
    xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        WindowInfo info;
        info.id = children[i];
        auto* attributes =
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, info.id), nullptr);
        auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, info.id), nullptr);
        if (attributes && geometry) {
            info.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            info.overrideRedirect = attributes->override_redirect;
            info.x = geometry->x;
            info.y = geometry->y;
            info.width = geometry->width;
            info.height = geometry->height;
            info.depth = geometry->depth;
            out.push_back(info);
        }
        std::free(attributes);
        std::free(geometry);
    }
    std::free(tree);
    return out;
}

// Asks for up to 1<<20 32-bit units of any type and returns the raw value bytes. The result is
// empty when the reply fails or the property is absent.
std::string XClient::property(xcb_window_t window, const std::string& name) {
    auto* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr);
    std::string out;
    if (reply) {
        const char* data = static_cast<const char*>(xcb_get_property_value(reply));
        out.assign(data, data + xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return out;
}

// Returns the first viewable, non-override-redirect top-level whose _NET_WM_NAME bytes equal title
// exactly.
std::optional<WindowInfo> XClient::windowTitled(const std::string& title) {
    for (const auto& w : topLevels())
        if (w.viewable && !w.overrideRedirect && property(w.id, "_NET_WM_NAME") == title) return w;
    return std::nullopt;
}

// rfind with position 0 is a prefix test. It matches when WM_CLASS, whose first field is the
// instance name, starts with the fixed string.
std::vector<WindowInfo> XClient::popups() {
    std::vector<WindowInfo> out;
    for (const auto& w : topLevels())
        if (w.viewable && w.overrideRedirect && property(w.id, "WM_CLASS").rfind("velmora-desktop", 0) == 0)
            out.push_back(w);
    return out;
}

// Moves the pointer to absolute root coordinates. The coordinates are narrowed to 16 bits.
void XClient::moveTo(int x, int y) {
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    sync();
}

// Passes no window or position, so the button acts wherever the pointer already is.
void XClient::press(int button) {
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, static_cast<std::uint8_t>(button), XCB_CURRENT_TIME,
                        XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

void XClient::release(int button) {
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button), XCB_CURRENT_TIME,
                        XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

// Each step syncs, so the press lands after the motion has been processed.
void XClient::click(int x, int y, int button) {
    moveTo(x, y);
    press(button);
    release(button);
}

// Fetches the whole keyboard map and scans only its first two columns, unshifted and shifted. It
// returns 0 when the keysym is absent and then leaves needsShift untouched. For example, with per
// 4, k 3 and col 1, it reads syms[13] and returns min_keycode+3 with needsShift true.
std::uint8_t XClient::keycodeFor(std::uint32_t keysym, bool& needsShift) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    auto* map = xcb_get_keyboard_mapping_reply(
        connection_,
        xcb_get_keyboard_mapping(connection_, setup->min_keycode,
                                 static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr);
    std::uint8_t found = 0;
    if (map) {
        xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        int per = map->keysyms_per_keycode;
        // The !found test stops the scan at the first match, so the lowest keycode wins.
        for (int k = 0; k <= setup->max_keycode - setup->min_keycode && !found; ++k) {
            for (int col = 0; col < std::min(per, 2); ++col) {
                if (syms[k * per + col] == keysym) {
                    found = static_cast<std::uint8_t>(setup->min_keycode + k);
                    needsShift = col == 1;
                    break;
                }
            }
        }
    }
    std::free(map);
    return found;
}

// Presses the modifiers in the given order, then Shift if needed, taps the key, and releases the
// held keys in reverse order. A keysym with no keycode is sent as keycode 0.
void XClient::key(std::uint32_t keysym, const std::vector<std::uint32_t>& modifiers) {
    bool shift = false, unused = false;
    std::uint8_t code = keycodeFor(keysym, shift);
    std::vector<std::uint8_t> held;
    for (auto m : modifiers) held.push_back(keycodeFor(m, unused));
    if (shift) held.push_back(keycodeFor(kShiftL, unused));
    for (auto h : held) xcb_test_fake_input(connection_, XCB_KEY_PRESS, h, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        xcb_test_fake_input(connection_, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

// Relies on printable ASCII characters having keysyms equal to their codes. For example, 'a'
// becomes 0x61.
void XClient::type(const std::string& ascii) {
    for (char c : ascii) key(c == ' ' ? 0x20u : static_cast<std::uint32_t>(static_cast<unsigned char>(c)));
}

// The plane mask ~0u requests all planes. Coordinates and size are narrowed to 16 bits for the
// request.
Pixels XClient::grab(int x, int y, int width, int height) {
    Pixels out;
    auto* image = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), ~0u),
        nullptr);
    if (!image) return out;
    // A 24-bit TrueColor screen: 32 bits per pixel, little-endian BGRX, rows unpadded.
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
    // The size is taken from the arguments rather than the reply, and exactly width*height words
    // are copied.
    out.width = width;
    out.height = height;
    out.argb.assign(data, data + static_cast<std::size_t>(width) * height);
    std::free(image);
    return out;
}

// With an empty event mask and no propagation, the server delivers the message to the client that
// created the window. It is the same message a window manager sends when a close is requested.
void XClient::sendDeleteWindow(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    sync();
}

// Sets position and size together. Their order in values must follow the mask bits X, Y, WIDTH,
// HEIGHT.
void XClient::configureWindow(xcb_window_t window, int x, int y, int width, int height) {
    std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                              static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    xcb_configure_window(connection_, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    sync();
}

// Returns XCB_WINDOW_NONE if the reply fails.
xcb_window_t XClient::inputFocus() {
    auto* reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    xcb_window_t focus = reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    return focus;
}

// The window must be viewable before it can take focus, so the map is synced first. Focus reverts
// to PointerRoot if the window goes away.
void XClient::takeFocus() {
    xcb_map_window(connection_, own_);
    sync();
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, own_, XCB_CURRENT_TIME);
    sync();
}

// Owning _NET_WM_CM_S0 tells other clients that a compositing manager runs on screen 0.
void XClient::claimCompositor() {
    xcb_set_selection_owner(connection_, own_, atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    sync();
}

// XFixes needs a version query before other requests. After the pixels, a final word packs width
// into the high 16 bits and height into the low 16. For example, 24x32 gives 0x00180020.
std::vector<std::uint32_t> XClient::cursorImage() {
    std::free(xcb_xfixes_query_version_reply(connection_, xcb_xfixes_query_version(connection_, 4, 0), nullptr));
    auto* reply = xcb_xfixes_get_cursor_image_reply(connection_, xcb_xfixes_get_cursor_image(connection_), nullptr);
    std::vector<std::uint32_t> image;
    if (reply) {
        const std::uint32_t* data = xcb_xfixes_get_cursor_image_cursor_image(reply);
        image.assign(data, data + xcb_xfixes_get_cursor_image_cursor_image_length(reply));
        image.push_back(static_cast<std::uint32_t>(reply->width) << 16 | reply->height);
    }
    std::free(reply);
    return image;
}

// keyDown and keyUp split a keystroke so a test can hold a key, and neither adds Shift.
void XClient::keyDown(std::uint32_t keysym) {
    bool unused = false;
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, keycodeFor(keysym, unused), XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

void XClient::keyUp(std::uint32_t keysym) {
    bool unused = false;
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, keycodeFor(keysym, unused), XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0,
                        0);
    sync();
}

// Stores the text for serveClipboard(), which must then run to answer requests, because owning a
// selection only announces it.
void XClient::ownClipboard(const std::string& text, const std::string& selection) {
    clipboardText_ = text;
    xcb_set_selection_owner(connection_, own_, atom(selection), XCB_CURRENT_TIME);
    sync();
}

// Answers requests until one UTF8_STRING request is served or the timeout passes. A TARGETS
// request is answered but does not end the loop. The mask 0x7f clears the sent-event bit from
// response_type.
bool XClient::serveClipboard(std::chrono::milliseconds timeout) {
    xcb_atom_t utf8 = atom("UTF8_STRING"), targets = atom("TARGETS");
    auto deadline = std::chrono::steady_clock::now() + timeout;
    bool served = false;
    while (!served && std::chrono::steady_clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = XCB_ATOM_NONE;
            // Format 8 means the length is the byte count of the stored text.
            if (request->target == utf8) {
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, request->property, utf8, 8,
                                    static_cast<std::uint32_t>(clipboardText_.size()), clipboardText_.data());
                notify.property = request->property;
                served = true;
            } else if (request->target == targets) {
                xcb_atom_t list[] = {targets, utf8};
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                    XCB_ATOM_ATOM, 32, 2, list);
                notify.property = request->property;
            }
            // The notify is sent even when refused with property NONE, so the requestor does not
            // wait for a reply.
            xcb_send_event(connection_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&notify));
            xcb_flush(connection_);
        }
        std::free(event);
    }
    return served;
}

// Asks the selection owner to convert to UTF8_STRING into a property on own_, then waits for
// SelectionNotify, dropping every other event. Property NONE means the request was refused or
// there is no owner.
std::optional<std::string> XClient::readClipboard(std::chrono::milliseconds timeout, const std::string& selection) {
    xcb_atom_t target = atom("VLM_TEST_CLIPBOARD");
    xcb_convert_selection(connection_, own_, atom(selection), atom("UTF8_STRING"), target, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        bool notify = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
        // Reads the property field before the event is freed, and uses 0 when the event is not a
        // notify.
        xcb_atom_t answered = notify ? reinterpret_cast<xcb_selection_notify_event_t*>(event)->property : 0;
        std::free(event);
        if (!notify) continue;
        if (answered == XCB_ATOM_NONE) return std::nullopt;
        return property(own_, "VLM_TEST_CLIPBOARD");
    }
    return std::nullopt;
}

}  // namespace vlm::x11test
