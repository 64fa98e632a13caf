// The gallery as it was reviewed: scripts/demo draws it again and each golden picture must
// match within a small tolerance (scripts/screenshots regenerates them when the look is
// meant to change).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "picture.h"

using namespace vlm::e2e;

namespace {

namespace fs = std::filesystem;

TEST(GalleryGoldenE2E, TheGalleryMatchesItsGoldenPictures) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is needed to play the demo";
    char pattern[] = "/tmp/vlm-e2e-gallery-XXXXXX";
    fs::path out = ::mkdtemp(pattern);
    std::string command = std::string("python3 '") + VLM_SOURCE_DIR + "/scripts/demo' --binary '" + VLM_DESKTOP_BINARY +
                          "' --screenshots '" + out.string() + "' > '" + (out / "demo.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the demo failed; see " << (out / "demo.log");
    for (const char* name : {"main-window-light", "main-window-dark", "open-panel-light"}) {
        SCOPED_TRACE(name);
        Picture golden(std::string(VLM_SOURCE_DIR) + "/tests/e2e/golden/" + name + ".png");
        Picture now((out / (std::string(name) + ".png")).string());
        ASSERT_TRUE(golden.ok() && now.ok());
        ASSERT_EQ(now.width(), golden.width());
        ASSERT_EQ(now.height(), golden.height());
        EXPECT_LE(differingPixels(now, golden), now.width() * now.height() / 1000)
            << "the picture changed; if that is meant, run scripts/screenshots and review the pictures";
    }
    fs::remove_all(out);
}

}  // namespace
