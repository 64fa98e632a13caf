// Reading a large harness command file (about 1 MB: one object of 90,000 keys) through the
// host's reader, as readProgressiveScrollHarnessCommand does, against reading the same file
// and parsing it with the JSON library alone. The reader is held to a small factor of that.
// The file lives in a temporary folder, never at the harness path under /tmp.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/file_reading.h"
#include "window_manager/harness_command_file.h"
#include "ratio_reporter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 90000;
// Reader time over library-alone time. The reader builds what the host needs, an
// insertion-ordered dictionary with a hash index over values the bridge can carry, where the
// library alone builds its own tree; on a loaded machine the large fresh buffers of the
// former cost page faults that a warmed-up tree of small nodes does not, so the ratio
// wanders between 2.5 and 3.5 from run to run.
constexpr double kGoal = 4.0;

const std::string& commandFile() {
    static const std::string path = [] {
        char pattern[] = "/tmp/vlm-command-bench-XXXXXX";
        std::string dir = ::mkdtemp(pattern);
        std::string file = dir + "/command.json";
        std::ofstream out(file);
        out << R"({"command":"top","runId":"bench","postedAtMs":1700000000000)";
        for (int i = 0; i < kKeys; ++i) out << ",\"k" << i << "\":" << i % 10;
        out << "}";
        return file;
    }();
    return path;
}

void BM_HostReader(benchmark::State& state) {
    const std::string& file = commandFile();
    for (auto _ : state) {
        auto command = vlm::window_manager::readHarnessCommandFile(file);
        if (!command.isDict() || command.asDict().size() != kKeys + 3) state.SkipWithError("the command was not read");
        benchmark::DoNotOptimize(command);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_HostReader)->Unit(benchmark::kMillisecond);

void BM_LibraryAlone(benchmark::State& state) {
    const std::string& file = commandFile();
    for (auto _ : state) {
        auto bytes = vlm::foundation::readWholeFile(file).data;
        auto parsed = nlohmann::json::parse(*bytes, nullptr, false);
        if (!parsed.is_object() || parsed.size() != kKeys + 3) state.SkipWithError("the command was not parsed");
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_LibraryAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return vlm::bench::runWithGoals(
        argc, argv, {{"command file of 90,000 keys: host reader / library alone", "BM_HostReader", "BM_LibraryAlone", kGoal}});
}
