// Cost of mounting views as the renderer does, one mount per turn of the main queue with
// the window's layout pass between them (as the automation channel's js.mount requests
// arrive), then unmounting them: a chain of nested views at 2,000 and 20,000 levels, against
// the same number of views side by side in one container. Reported per view; the ratios the tree
// is held to are printed after the run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/appkit/application.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"
#include "platform/react/bridge.h"
#include "platform/react/js_side.h"
#include "platform/react/root_view.h"
#include "ratio_reporter.h"

namespace {

using namespace vlm;

class SilentJsSide : public react::JsSide {
public:
    void moduleEvent(const std::string&, const std::string&, const foundation::Value&) override {}
    void viewEvent(std::int64_t, const std::string&, const foundation::Value&) override {}
    void runApplication(std::int64_t, const std::string&, const foundation::Value&) override {}
    void stopApplication(std::int64_t) override {}
};

void drainMainQueue() {
    while (dispatch::MainQueue::shared().runPending() > 0) {
    }
}

// A key window whose content is a root view, as a main window has.
struct Host {
    Host() {
        bridge = react::Bridge::create(std::make_shared<SilentJsSide>());
        bridge->start();
        root = react::RootView::create(bridge, "TreeHarness", foundation::Value());
        window = appkit::Window::create(foundation::makeRect(0, 0, 1280, 720), appkit::kWindowStyleTitled);
        window->setContentView(root);
        window->makeKeyAndOrderFront();
        drainMainQueue();
    }
    std::shared_ptr<react::Bridge> bridge;
    std::shared_ptr<react::RootView> root;
    std::shared_ptr<appkit::Window> window;
};

Host& host() {
    static Host h;
    return h;
}

// Mounts `count` views, each in the previous one (nested) or all but the first in the first
// (siblings), then unmounts the first, which takes the others with it.
void mountAndUnmount(benchmark::State& state, bool nested) {
    auto& h = host();
    auto& ui = h.bridge->uiManager();
    const auto count = static_cast<int>(state.range(0));
    std::vector<std::int64_t> tags;
    tags.reserve(count);
    for (auto _ : state) {
        tags.clear();
        std::int64_t parent = h.root->rootTag();
        for (int i = 0; i < count; ++i) {
            auto mounted = ui.mount("View", {}, parent, foundation::makeRect(0, 0, 200, 150));
            tags.push_back(mounted.tag);
            if (nested || i == 0) parent = mounted.tag;
            drainMainQueue();
        }
        ui.unmount(tags.front());
        drainMainQueue();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_MountUnmountChain(benchmark::State& state) { mountAndUnmount(state, true); }
void BM_MountUnmountSiblings(benchmark::State& state) { mountAndUnmount(state, false); }
BENCHMARK(BM_MountUnmountChain)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MountUnmountSiblings)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    vlm::dispatch::MainQueue::shared().adoptCurrentThread();
    // Per view: the chain of 20000 does ten times the views of the chain of 2000.
    return vlm::bench::runWithGoals(
        argc, argv,
        {{"per view, chain of 20000 / chain of 2000", "BM_MountUnmountChain/20000", "BM_MountUnmountChain/2000", 1.5, 0.1},
         {"per view, chain of 20000 / 20000 siblings", "BM_MountUnmountChain/20000", "BM_MountUnmountSiblings/20000", 2}});
}
