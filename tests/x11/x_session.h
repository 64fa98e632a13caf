#pragma once

// A private X display for the tests (Xvfb on a free display number) and a small client of
// it that acts as a person and as other applications would: real input through XTEST, the
// screen's pixels, the pointer's cursor, window properties, a window manager's close
// request, and the CLIPBOARD and PRIMARY selections.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vlm::x11test {

// Xvfb started with -displayfd; stopped with the object.
class Xvfb {
public:
    // Null display name when Xvfb is not installed or did not start.
    static std::optional<std::string> available();
    Xvfb(int width, int height);
    ~Xvfb();
    const std::string& displayName() const { return name_; }
    bool running() const { return pid_ > 0 && !name_.empty(); }

private:
    int pid_ = -1;
    std::string name_;
};

struct WindowInfo {
    xcb_window_t id = 0;
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool viewable = false;
    bool overrideRedirect = false;
    int depth = 0;
};

// ARGB pixels of a screen rectangle, row by row.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x] & 0xffffff; }
};

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    bool ok() const { return connection_ && !xcb_connection_has_error(connection_); }
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return screen_->root; }
    int screenWidth() const { return screen_->width_in_pixels; }
    int screenHeight() const { return screen_->height_in_pixels; }

    // Top-level windows, bottom to top, with where they are on the screen.
    std::vector<WindowInfo> topLevels();
    std::string property(xcb_window_t window, const std::string& name);  // raw bytes
    std::optional<WindowInfo> windowTitled(const std::string& title);
    std::vector<WindowInfo> popups();  // viewable override-redirect windows of the host

    // Real input, as a pointer and a keyboard would give it.
    void moveTo(int x, int y);
    void press(int button);
    void release(int button);
    void click(int x, int y, int button = 1);
    // One key by its symbol, with Shift pressed when the symbol needs it; `modifiers` are
    // keysyms held around it (e.g. XK_Control_L).
    void key(std::uint32_t keysym, const std::vector<std::uint32_t>& modifiers = {});
    void type(const std::string& ascii);
    // Waits until the server has handled everything sent so far.
    void sync();

    Pixels grab(int x, int y, int width, int height);
    // The pointer's cursor as the server shows it now (XFixes): its ARGB picture.
    std::vector<std::uint32_t> cursorImage();
    // A key by its symbol pressed or released alone (to hold it around a click).
    void keyDown(std::uint32_t keysym);
    void keyUp(std::uint32_t keysym);

    // A window manager's close request (WM_PROTOCOLS / WM_DELETE_WINDOW).
    void sendDeleteWindow(xcb_window_t window);
    // Moves and sizes another client's window, as a window manager would for the user.
    void configureWindow(xcb_window_t window, int x, int y, int width, int height);
    // The window that has the keyboard.
    xcb_window_t inputFocus();
    // Another application takes the keyboard: a window of this client is shown and focused.
    void takeFocus();
    // This client claims to be the screen's compositing manager (it composes nothing).
    void claimCompositor();

    // Another application's clipboard: owns CLIPBOARD (or another selection, PRIMARY) with
    // the text and answers requests for it (serveClipboard answers until it has sent the
    // text once), or asks the owner.
    void ownClipboard(const std::string& text, const std::string& selection = "CLIPBOARD");
    bool serveClipboard(std::chrono::milliseconds timeout);
    std::optional<std::string> readClipboard(std::chrono::milliseconds timeout,
                                             const std::string& selection = "CLIPBOARD");

private:
    xcb_atom_t atom(const std::string& name);
    std::uint8_t keycodeFor(std::uint32_t keysym, bool& needsShift);

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t own_ = 0;
    std::string clipboardText_;
};

}  // namespace vlm::x11test
