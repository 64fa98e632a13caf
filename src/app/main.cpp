// Entry point of the Velmora desktop host.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "automation/channel.h"
#include "platform/appkit/application.h"
#include "platform/appkit/presenter.h"
#include "platform/display/x11_presenter.h"
#include "platform/foundation/bundle.h"
#include "platform/javascript/engine_js_side.h"
#include "platform/react/app_delegate_base.h"
#include "shell/app_delegate.h"

namespace {

// "--display=x11" or "--display=none"; the last one given counts. Empty when absent.
std::string displayArgument(int argc, char** argv) {
    std::string choice;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--display=", 10) == 0) choice = argv[i] + 10;
    return choice;
}

// "--bundle PATH" or "--bundle=PATH" runs that bundle, "--bundle" alone the resources' one;
// the last one given counts.
struct BundleArgument {
    bool given = false;
    std::optional<std::string> path;
};

BundleArgument bundleArgument(int argc, char** argv) {
    BundleArgument bundle;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--bundle=", 9) == 0) {
            bundle = {true, std::string(argv[i] + 9)};
        } else if (std::strcmp(argv[i], "--bundle") == 0) {
            bundle = {true, std::nullopt};
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) bundle.path = argv[++i];
        }
    }
    if (bundle.path && bundle.path->empty()) bundle.path.reset();
    return bundle;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread starts: the engine reads these as its options.
    vlm::javascript::dropEngineOptionsFromEnvironment();
    bool automation = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--automation") == 0) automation = true;

    // The screen: X11 when a display is reachable (or asked for), none otherwise.
    std::string choice = displayArgument(argc, argv);
    if (!choice.empty() && choice != "x11" && choice != "none") {
        std::fprintf(stderr, "velmora-desktop: unknown --display=%s (use --display=x11 or --display=none)\n",
                     choice.c_str());
        return 1;
    }
    std::shared_ptr<vlm::display::X11Presenter> presenter;
    const char* display = std::getenv("DISPLAY");
    bool newWindow = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--new-window") == 0) newWindow = true;
    // The desktop entry's "New Window": the host already running on this display opens it;
    // with none running, this one starts and its first main window is the new one.
    if (newWindow && choice != "none" && display && *display &&
        vlm::display::X11Presenter::askRunningHostForNewWindow(""))
        return 0;
    // The JavaScript side: the driver on the automation channel when it asks for that (an
    // automation run without --bundle), else the engine, which starts on its thread now and
    // runs its bundle while the launch goes on.
    BundleArgument bundle = bundleArgument(argc, argv);
    std::shared_ptr<vlm::javascript::EngineJsSide> engine;
    if (!automation || bundle.given) {
        vlm::javascript::Engine::Options options;
        options.bundlePath = bundle.path ? bundle.path : vlm::foundation::Bundle::main().urlForResource("main", "jsbundle");
        engine = std::make_shared<vlm::javascript::EngineJsSide>(std::move(options));
        vlm::react::ReactAppDelegate::setJsSide(engine);
    }
    if (choice == "x11" || (choice.empty() && display && *display)) {
        std::string error;
        presenter = vlm::display::X11Presenter::connect("", error);
        if (!presenter && choice == "x11") {
            std::fprintf(stderr, "velmora-desktop: %s\n", error.c_str());
            return 1;
        }
        if (!presenter) std::fprintf(stderr, "velmora-desktop: %s; running without a screen\n", error.c_str());
    }
    if (presenter) {
        vlm::appkit::setCurrentPresenter(presenter);
        // Before the channel, so a turn's pixels are on screen before the channel reports it settled.
        presenter->start();
    }

    if (automation) {
        vlm::automation::Channel::start(engine);
        std::fprintf(stderr,
                     "velmora-desktop: automation channel on standard input and output; one JSON request per "
                     "line, e.g. {\"id\":1,\"op\":\"ui.windows\"}. Waiting for the launch to finish "
                     "(\"ready\").\n");
    } else if (!presenter) {
        std::fprintf(stderr,
                     "velmora-desktop: running headless: nobody sees its windows. Start it with --automation to "
                     "drive it (see README).\n");
    }
    int status =
        vlm::appkit::applicationMain(argc, argv, [] { return std::make_shared<vlm::shell::AppDelegate>(); });
    if (presenter) {
        // Losing the screen is a failure a supervisor must be able to tell from a Quit.
        if (presenter->lostDisplay()) status = 1;
        // The reader thread ends before anything it posts to could go away.
        presenter->stop();
        vlm::appkit::setCurrentPresenter(nullptr);
    }
    return status;
}
