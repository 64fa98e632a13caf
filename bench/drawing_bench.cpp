// Cost of painting a whole 1280 × 800 main window of controls, mounted as the JavaScript side
// mounts them (check boxes, selects, combo boxes, text inputs, drag handles, scroll views of
// check boxes), against the floor of any repaint: filling the same surface with the window's
// background. The ratio between the two is printed after the run (no goal: it is reported).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/appkit/application.h"
#include "platform/appkit/color.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/surface_backing.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"
#include "platform/react/bridge.h"
#include "platform/react/js_side.h"
#include "platform/react/root_view.h"
#include "ratio_reporter.h"

namespace {

using vlm::foundation::Array;
using vlm::foundation::Dictionary;
using vlm::foundation::makeRect;

// The JavaScript side listens to nothing here.
class QuietJsSide : public vlm::react::JsSide {
public:
    void moduleEvent(const std::string&, const std::string&, const vlm::foundation::Value&) override {}
    void viewEvent(std::int64_t, const std::string&, const vlm::foundation::Value&) override {}
    void runApplication(std::int64_t, const std::string&, const vlm::foundation::Value&) override {}
    void stopApplication(std::int64_t) override {}
};

void drain() {
    while (vlm::dispatch::MainQueue::shared().runPending() > 0) {
    }
}

Dictionary option(const std::string& label, const std::string& value) {
    return Dictionary{{"label", label}, {"value", value}};
}

// A main window (menu bar included) whose root view holds a grid of mounted controls.
struct ControlsWindow {
    std::shared_ptr<vlm::react::Bridge> bridge = vlm::react::Bridge::create(std::make_shared<QuietJsSide>());
    std::shared_ptr<vlm::appkit::Window> window;

    ControlsWindow() {
        bridge->start();
        auto root = vlm::react::RootView::create(bridge, "DrawingBench", vlm::foundation::Value());
        window = vlm::appkit::Window::create(makeRect(0, 0, 1280, 800 - 24), vlm::appkit::kWindowStyleTitled);
        window->setShowsMenuBar(true);
        window->setContentView(root);
        window->makeKeyAndOrderFront();
        auto& ui = bridge->uiManager();
        auto mount = [&](const std::string& type, const Dictionary& props, double x, double y, double w, double h,
                         std::int64_t parent) { return ui.mount(type, props, parent, makeRect(x, y, w, h)).tag; };
        Array agents{option("Planner", "planner"), option("Reviewer", "reviewer"), option("Writer", "writer")};
        for (int column = 0; column < 4; ++column) {
            double x = 20 + column * 315;
            std::int64_t rootTag = root->rootTag();
            mount("VLMMacTextView", {{"placeholder", "Write a message…"}, {"initialText", "A line of text in the box"}},
                  x, 20, 290, 90, rootTag);
            for (int row = 0; row < 6; ++row)
                mount("MacCheckbox", {{"label", "Session " + std::to_string(row + 1)}, {"value", row % 2 == 0}}, x,
                      130 + row * 28, 220, 22, rootTag);
            mount("MacSelect", {{"options", agents}, {"selectedValue", "reviewer"}}, x, 310, 220, 26, rootTag);
            mount("MacComboBox", {{"options", agents}, {"inputValue", "Planner"}}, x, 350, 220, 26, rootTag);
            mount("MacDragView", {}, x + 295, 20, 8, 700, rootTag);
            auto scroll = mount("ScrollView", {{"contentHeight", 1200}, {"showsVerticalScrollIndicator", true}}, x, 400,
                                280, 340, rootTag);
            for (int row = 0; row < 12; ++row)
                mount("MacCheckbox", {{"label", "Entry " + std::to_string(row + 1)}}, 12, 12 + row * 30, 220, 22, scroll);
        }
        drain();
        window->displayIfNeeded();
    }
};

void BM_FullRedrawOfControls(benchmark::State& state) {
    ControlsWindow w;
    for (auto _ : state) {
        w.window->setNeedsDisplay();
        benchmark::DoNotOptimize(w.window->displayIfNeeded());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullRedrawOfControls)->Unit(benchmark::kMillisecond);

// The floor: the same 1280 × 800 surface, filled with the window's background.
void BM_PlainFill(benchmark::State& state) {
    vlm::appkit::SurfaceBacking backing;
    backing.setSize(1280, 800);
    auto background = vlm::appkit::Color::named("windowBackgroundColor");
    for (auto _ : state) {
        backing.invalidateAll();
        benchmark::DoNotOptimize(backing.display([&](vlm::appkit::GraphicsContext& context) {
            context.fillRect(makeRect(0, 0, 1280, 800), *background);
        }));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    vlm::dispatch::MainQueue::shared().adoptCurrentThread();
    // CPU time: the machines are shared, and waiting for a core is not a cost of drawing.
    return vlm::bench::runWithGoals(
        argc, argv, {{"full redraw of a 1280x800 window of controls / plain fill", "BM_FullRedrawOfControls", "BM_PlainFill", 0}});
}
