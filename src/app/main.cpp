// Entry point of the Velmora desktop host.
#include <cstdio>
#include <cstring>
#include <memory>

#include "automation/channel.h"
#include "platform/appkit/application.h"
#include "shell/app_delegate.h"

int main(int argc, char** argv) {
    bool automation = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--automation") == 0) automation = true;

    if (automation) {
        vlm::automation::Channel::start();
        std::fprintf(stderr,
                     "velmora-desktop: automation channel on standard input and output; one JSON request per "
                     "line, e.g. {\"id\":1,\"op\":\"ui.windows\"}. Waiting for the launch to finish "
                     "(\"ready\").\n");
    } else {
        std::fprintf(stderr,
                     "velmora-desktop: running headless with no JavaScript side connected. Start it with "
                     "--automation to drive it (see README).\n");
    }
    return vlm::appkit::applicationMain(argc, argv, [] { return std::make_shared<vlm::shell::AppDelegate>(); });
}
