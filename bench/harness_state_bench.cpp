// Cost of a 4 KB harness state record: the recorder as the JavaScript side calls it
// (JSON, then the safe atomic replacement of the file), the atomic write of the same bytes
// alone, and a plain in-place overwrite of the same file for comparison in the same run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/json.h"
#include "platform/foundation/value.h"
#include "platform/react/bridge.h"
#include "platform/react/js_side.h"
#include "window_manager/desktop_window_manager.h"

namespace {

using namespace vlm;
using foundation::Dictionary;
using foundation::Value;

constexpr const char* kStatePath = "/tmp/vlm-progressive-scroll-harness-state.json";

class SilentJsSide : public react::JsSide {
public:
    void moduleEvent(const std::string&, const std::string&, const Value&) override {}
    void viewEvent(std::int64_t, const std::string&, const Value&) override {}
    void runApplication(std::int64_t, const std::string&, const Value&) override {}
    void stopApplication(std::int64_t) override {}
};

// A state of about 4 KB: the shape a scroll harness reports (rows of offsets and heights).
Value fourKilobyteState() {
    foundation::Array rows;
    for (int i = 0; i < 70; ++i)
        rows.push_back(Dictionary{{"index", i}, {"offsetY", i * 48.5}, {"height", 48.5}, {"id", "row-" + std::to_string(i)}});
    return Dictionary{{"phase", "settled"}, {"scrollTop", 1234.5}, {"rows", rows}};
}

std::shared_ptr<window_manager::DesktopWindowManager> module() {
    static auto bridge = [] {
        auto b = react::Bridge::create(std::make_shared<SilentJsSide>());
        b->start();
        return b;
    }();
    return std::dynamic_pointer_cast<window_manager::DesktopWindowManager>(bridge->moduleForName("DesktopWindowManager"));
}

void BM_RecordHarnessState(benchmark::State& state) {
    auto m = module();
    Value record = fourKilobyteState();
    for (auto _ : state) m->recordProgressiveScrollHarnessState(record);
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(kStatePath));
}
BENCHMARK(BM_RecordHarnessState)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_AtomicWrite(benchmark::State& state) {
    std::string bytes = foundation::toJson(fourKilobyteState());
    for (auto _ : state) foundation::writeFileAtomically(kStatePath, bytes);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AtomicWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PlainOverwrite(benchmark::State& state) {
    std::string bytes = foundation::toJson(fourKilobyteState());
    for (auto _ : state) {
        int fd = ::open(kStatePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            state.SkipWithError("cannot open the state file");
            break;
        }
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
    }
    state.SetItemsProcessed(state.iterations());
    std::filesystem::remove(kStatePath);
}
BENCHMARK(BM_PlainOverwrite)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
