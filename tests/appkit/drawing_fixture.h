/*
 * Shared pieces for drawing tests: a view that paints one colour and records its paints, a
 * presenter that records what windows and popups report, and helpers for colours and for counting
 * changed pixels. DrawingTest binds the main queue to the test thread and resets the application
 * before each test. Afterwards it removes the presenter, closes every window, clears the interface
 * style and drains the main queue, so no queued work carries into the next test.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/appkit/application.h"
#include "platform/appkit/color.h"
#include "platform/appkit/drawing/bitmap.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/presenter.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"

namespace vlm::testing {

using appkit::Bitmap;
using appkit::View;
using appkit::Window;
using foundation::makeRect;
using foundation::Rect;

// A view that fills its bounds with one colour and counts how often it painted.
class SwatchView : public View {
public:
    SwatchView(Rect frame, std::shared_ptr<const appkit::Color> color, bool flipped = true)
        : View(frame), color_(std::move(color)), flipped_(flipped) {}
    bool isFlipped() const override { return flipped_; }
    void drawRect(appkit::GraphicsContext& context, Rect dirty) override {
        ++paints;
        lastDirty = dirty;
        context.fillRect(bounds(), *color_);
        // The marker is filled after the background, so it stays visible on top.
        if (marker) context.fillRect(*marker, *appkit::Color::colorWithSRGB(0, 0, 0));
    }
    void setColor(std::shared_ptr<const appkit::Color> color) {
        color_ = std::move(color);
        // A new colour marks the view for repainting; paints grows once the view is actually
        // drawn.
        setNeedsDisplay();
    }
    int paints = 0;
    Rect lastDirty;
    std::optional<Rect> marker;  // a black square in the view's own coordinates

private:
    std::shared_ptr<const appkit::Color> color_;
    bool flipped_;
};

// Records what a presenter would hear.
struct RecordingPresenter : appkit::Presenter {
    const char* modeName() const override { return "test"; }
    // Changes are recorded by window number, in the order they arrive.
    void windowChanged(Window& w, appkit::WindowChange change) override { windowChanges.push_back({w.windowNumber(), change}); }
    void windowNeedsDisplay(Window& w) override { needsDisplay.push_back(w.windowNumber()); }
    void popupChanged(appkit::PopupWindow&, appkit::PopupChange change) override { popupChanges.push_back(change); }
    void popupNeedsDisplay(appkit::PopupWindow&) override {}
    std::vector<std::pair<int, appkit::WindowChange>> windowChanges;
    std::vector<int> needsDisplay;
    std::vector<appkit::PopupChange> popupChanges;
};

inline std::shared_ptr<const appkit::Color> rgb(double r, double g, double b) {
    return appkit::Color::colorWithSRGB(r, g, b);
}

// 0xAARRGGBB of an opaque colour.
inline std::uint32_t argb(int r, int g, int b) {
    // For example, argb(255, 0, 0) is 0xFFFF0000.
    return 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

// Pixels in the rectangle that differ from the colour: where something was drawn.
inline int inkIn(const Bitmap& bitmap, Rect r, std::uint32_t background) {
    int count = 0;
    // Coordinates truncate to whole pixels; a rect from 0.5 to 2.5 covers pixels 0 and 1.
    for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y)
        for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x)
            if (bitmap.pixelAt(x, y) != background) ++count;
    return count;
}

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch::MainQueue::shared().adoptCurrentThread();
        appkit::Application::shared().resetForTesting();
    }
    void TearDown() override {
        appkit::setCurrentPresenter(nullptr);
        for (auto& w : appkit::Application::shared().windows()) w->close();
        appkit::Application::shared().resetForTesting();
        foundation::UserDefaults::standard().setGlobalObject("AppleInterfaceStyle", foundation::Value());
        // Runs queued blocks until none remain, including blocks queued by the blocks run here.
        while (dispatch::MainQueue::shared().runPending() > 0) {
        }
    }

    // A titled window of that content size with a flipped root view, shown.
    std::shared_ptr<Window> makeWindow(double width, double height, bool menuBar = false) {
        auto w = Window::create(makeRect(100, 100, width, height),
                                appkit::kWindowStyleTitled | appkit::kWindowStyleClosable);
        // The root is white, so argb(255, 255, 255) is the background to pass to inkIn.
        root = std::make_shared<SwatchView>(makeRect(0, 0, width, height), rgb(1, 1, 1));
        w->setContentView(root);
        w->setShowsMenuBar(menuBar);
        w->makeKeyAndOrderFront();
        return w;
    }

    std::shared_ptr<SwatchView> root;
};

}  // namespace vlm::testing
