// What the user sees: window pixels, the display, menus opened in the menu bar.
#include <sys/stat.h>

#include <optional>
#include <stdexcept>

#include "automation/channel.h"
#include "automation/host_access.h"
#include "automation/op_registry.h"
#include "platform/appkit/application.h"
#include "platform/appkit/drawing/bitmap.h"
#include "platform/appkit/menu_tracker.h"
#include "platform/appkit/popover.h"
#include "platform/appkit/popup_window.h"
#include "platform/appkit/presenter.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/text_view.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/base64.h"
#include "platform/javascript/engine_js_side.h"

namespace vlm::automation {

using foundation::Dictionary;
using foundation::Value;

namespace {

bool present(const Dictionary& params, const char* key) {
    const Value* v = params.find(key);
    return v && !v->isNull();
}

appkit::Bitmap popoverPixels(std::int64_t id) {
    auto popover = id > 0 && id <= INT32_MAX ? appkit::Popover::popoverWithNumber(static_cast<int>(id)) : nullptr;
    // Held here: drawing may close what it draws.
    auto popup = popover ? popover->popup() : nullptr;
    auto owner = popup ? popup->owner() : nullptr;
    if (!popup || !popup->isShown() || !owner || owner->isClosed())
        throw OpError("not_found", "no popover " + std::to_string(id) + " on screen");
    owner->displayIfNeeded();
    popup->displayIfNeeded();
    return popup->bitmap().copy();
}

// A picture goes only where a regular file is or none yet: a device, a FIFO, a socket, a
// folder or a link there is left alone.
void requireWritablePicturePath(const std::string& path) {
    if (path.empty()) throw OpError("bad_request", "path is empty");
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw OpError("not_allowed", path + " is not a regular file");
}

void takeScreenshot(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    std::optional<std::string> path;
    if (present(params, "path")) {
        path = requireString(params, "path");
        requireWritablePicturePath(*path);
    }
    appkit::Bitmap pixels;
    try {
        pixels = present(params, "popover") ? popoverPixels(requireInt(params, "popover"))
                                            : windowWithId(requireInt(params, "window"))->snapshot();
    } catch (const OpError&) {
        throw;
    } catch (const std::exception& e) {
        // A drawing that failed (memory out, say): no picture, and nothing written.
        throw OpError("picture_error", std::string("the picture cannot be made: ") + e.what());
    }
    std::string png = pixels.pngData();
    if (png.empty()) throw OpError("picture_error", "the picture cannot be made (no memory for it)");
    Dictionary result;
    result.set("width", pixels.width());
    result.set("height", pixels.height());
    if (path) {
        if (!foundation::writeFileAtomically(*path, png)) throw OpError("not_allowed", "cannot write " + *path);
        result.set("path", *path);
    } else {
        result.set("png", foundation::base64Encode(png));
    }
    reply->ok(Value(std::move(result)));
}

void screenshot(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    // Pictures show a blinking caret steadily. When that changed the pixels the picture is
    // taken on the next turn, after a screen has been given them too, so both agree.
    if (!appkit::TextView::showCaretSteadily()) {
        takeScreenshot(params, reply);
        return;
    }
    dispatch::MainQueue::shared().async([params, reply] {
        try {
            takeScreenshot(params, reply);
        } catch (const OpError& e) {
            reply->error(e.code(), e.what());
        }
    });
}

void display(const Dictionary&, const std::shared_ptr<Reply>& reply) {
    auto* presenter = appkit::currentPresenter();
    Dictionary screen;
    screen.set("width", appkit::Screen::frame().size.width);
    screen.set("height", appkit::Screen::frame().size.height);
    Dictionary result;
    result.set("mode", presenter ? presenter->modeName() : "none");
    result.set("screen", Value(std::move(screen)));
    // Wake-ups since the start: an idle host adds none.
    Dictionary wakeups;
    wakeups.set("mainLoop", static_cast<std::int64_t>(dispatch::MainQueue::shared().turnCount()));
    wakeups.set("input", static_cast<std::int64_t>(presenter ? presenter->inputWakeups() : 0));
    if (const auto& engine = Channel::engine()) wakeups.set("javascript", static_cast<std::int64_t>(engine->wakeUps()));
    result.set("wakeups", Value(std::move(wakeups)));
    reply->ok(Value(std::move(result)));
}

// The window a menu-bar operation acts in: the given one, else the key window.
std::shared_ptr<appkit::Window> menuBarWindow(const Dictionary& params) {
    if (present(params, "window")) return windowWithId(requireInt(params, "window"));
    auto key = appkit::Application::shared().keyWindow();
    if (!key) throw OpError("not_found", "no key window");
    return key;
}

void menuOpen(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    std::vector<std::string> path;
    for (const auto& t : requireArray(params, "path")) {
        if (!t.isString()) throw OpError("bad_request", "path holds titles");
        path.push_back(t.asString());
    }
    auto window = menuBarWindow(params);
    if (!window->showsMenuBar()) throw OpError("not_found", "the window has no menu bar");
    if (!appkit::MenuTracker::shared().openPath(window, path)) throw OpError("not_found", "no such menu");
    reply->ok();
}

void menuClose(const Dictionary&, const std::shared_ptr<Reply>& reply) {
    appkit::MenuTracker::shared().close();
    reply->ok();
}

}  // namespace

VLM_AUTOMATION_OP(UiScreenshot, "ui.screenshot", screenshot);
VLM_AUTOMATION_OP(UiDisplay, "ui.display", display);
VLM_AUTOMATION_OP(UiMenuOpen, "ui.menu.open", menuOpen);
VLM_AUTOMATION_OP(UiMenuClose, "ui.menu.close", menuClose);

}  // namespace vlm::automation
