// Build tool: writes the application icon as PNGs in the hicolor theme's layout
// (DIR/<N>x<N>/apps/velmora-desktop.png), from the same drawing as the windows' icon.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/display/app_icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    for (int size : {16, 32, 48, 64, 128, 256}) {
        std::string dir = std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::filesystem::create_directories(dir);
        if (!vlm::display::drawAppIcon(size).writePng(dir + "/velmora-desktop.png")) {
            std::perror(dir.c_str());
            return 1;
        }
    }
    return 0;
}
