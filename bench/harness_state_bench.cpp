// Cost of a 4 KB harness state record: what the recorder does (the record with its time
// stamp, its JSON text, the safe atomic replacement of the file), the atomic write of the same
// bytes alone, and, as the baseline, a plain overwrite of the same file in place that does
// not truncate it (a truncating overwrite makes ext4 flush the file at close, which would
// make the baseline slower than what it stands for). Everything happens in a private folder:
// the real harness files under /tmp are never touched.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/value.h"
#include "ratio_reporter.h"

namespace {

using namespace vlm;
using foundation::Dictionary;
using foundation::Value;

// A private folder, removed at the end of the run.
const std::string& folder() {
    static const std::string path = [] {
        char pattern[] = "/tmp/vlm-harness-bench-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    return path;
}
std::string statePath() { return folder() + "/state.json"; }

// A state of about 4 KB: the shape a scroll harness reports (rows of offsets and heights).
Value fourKilobyteState() {
    foundation::Array rows;
    for (int i = 0; i < 70; ++i)
        rows.push_back(Dictionary{{"index", i}, {"offsetY", i * 48.5}, {"height", 48.5}, {"id", "row-" + std::to_string(i)}});
    return Dictionary{{"phase", "settled"}, {"scrollTop", 1234.5}, {"rows", rows}};
}

void BM_RecordHarnessState(benchmark::State& state) {
    const Value record = fourKilobyteState();
    const std::string path = statePath();
    for (auto _ : state) {
        Dictionary stamped = record.asDict();
        stamped.set("recordedAtMs", foundation::currentTimeMillis());
        foundation::writeFileAtomically(path, foundation::toJson(Value(std::move(stamped))));
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_RecordHarnessState)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_AtomicWrite(benchmark::State& state) {
    const std::string bytes = foundation::toJson(fourKilobyteState());
    const std::string path = statePath();
    for (auto _ : state) foundation::writeFileAtomically(path, bytes);
}
BENCHMARK(BM_AtomicWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PlainOverwrite(benchmark::State& state) {
    const std::string bytes = foundation::toJson(fourKilobyteState());
    const std::string path = folder() + "/plain.json";
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            state.SkipWithError("cannot open the file");
            break;
        }
        benchmark::DoNotOptimize(::pwrite(fd, bytes.data(), bytes.size(), 0));
        ::close(fd);
    }
}
BENCHMARK(BM_PlainOverwrite)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    int status = vlm::bench::runWithGoals(
        argc, argv,
        {{"harness state record / plain overwrite", "BM_RecordHarnessState", "BM_PlainOverwrite", 0},
         {"atomic write / plain overwrite", "BM_AtomicWrite", "BM_PlainOverwrite", 0}});
    std::filesystem::remove_all(folder());
    return status;
}
