#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/appkit/application.h"
#include "platform/appkit/drawing/bitmap.h"
#include "platform/appkit/menu_tracker.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"
#include "platform/dispatch/settle.h"
#include "platform/foundation/user_defaults.h"

namespace vlm::testing {

using appkit::Bitmap;
using foundation::Rect;

// How many pixels of the rectangle (surface pixels from the top left) differ from the
// colour by more than the tolerance in some channel: the "ink" a probe looks for.
inline int inkIn(const Bitmap& bitmap, Rect rect, std::uint32_t background, int tolerance = 40) {
    int ink = 0;
    for (int y = static_cast<int>(rect.minY()); y < static_cast<int>(rect.maxY()); ++y)
        for (int x = static_cast<int>(rect.minX()); x < static_cast<int>(rect.maxX()); ++x) {
            std::uint32_t p = bitmap.pixelAt(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF)) > tolerance) {
                    ++ink;
                    break;
                }
        }
    return ink;
}

// The mean brightness (0..255) of a pixel.
inline int brightness(std::uint32_t pixel) {
    return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3;
}

// A plain flipped container, as the views a host places controls in.
class FlippedView : public appkit::View {
public:
    using appkit::View::View;
    bool isFlipped() const override { return true; }
};

// The test thread as the main thread, a fresh preferences store (so the appearance is
// light unless a test says otherwise) and a key window with a flipped content view.
class DrawingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch::MainQueue::shared().adoptCurrentThread();
        char pattern[] = "/tmp/vlm-drawing-test-XXXXXX";
        configDir_ = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
        foundation::UserDefaults::setStandard(
            std::make_shared<foundation::UserDefaults>(foundation::UserDefaults::defaultPath()));
        appkit::Application::shared().resetForTesting();
        window = appkit::Window::create(foundation::makeRect(100, 100, 400, 300),
                                        appkit::kWindowStyleTitled | appkit::kWindowStyleClosable);
        content = std::make_shared<FlippedView>();
        window->setContentView(content);
        window->makeKeyAndOrderFront();
    }

    void TearDown() override {
        appkit::MenuTracker::shared().close();
        settle();
        appkit::Application::shared().resetForTesting();
        window.reset();
        settle();
        std::filesystem::remove_all(configDir_);
    }

    void settle() { ASSERT_TRUE(dispatch::settle(std::chrono::seconds(10))); }

    template <typename T>
    std::shared_ptr<T> place(std::shared_ptr<T> view, Rect frame) {
        view->setFrame(frame);
        content->addSubview(view);
        return view;
    }

    // The view's bounds in the window's surface pixels (top left, y down).
    Rect surfaceRect(const appkit::View& view) const {
        Rect b = view.bounds();
        auto a = window->basePointToSurface(view.convertPointToView(b.origin, nullptr));
        auto c = window->basePointToSurface(view.convertPointToView(foundation::Point{b.maxX(), b.maxY()}, nullptr));
        return foundation::makeRect(std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y));
    }

    // The window as a person sees it now, popups included.
    Bitmap shot() {
        settle();
        return window->snapshot();
    }

    std::uint32_t background() {
        Bitmap b = shot();
        return b.pixelAt(1, b.height() - 2);
    }

    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<FlippedView> content;

private:
    std::string configDir_;
};

}  // namespace vlm::testing
