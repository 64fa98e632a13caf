// Picking an attachment (read, Base64, result) next to a plain read of the same file: the
// whole pick should cost less than three plain reads.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <variant>

#include "controls/MacAttachmentPicker.h"
#include "platform/foundation/file_reading.h"

namespace {

constexpr std::size_t kFileSize = 15 * 1024 * 1024;

// A 15 MiB file of random bytes, made once and removed at exit.
const std::string& sampleFile() {
    static const std::string path = [] {
        char pattern[] = "/tmp/vlm-pick-bench-XXXXXX";
        int fd = ::mkstemp(pattern);
        if (fd >= 0) ::close(fd);
        std::string data(kFileSize, '\0');
        std::mt19937_64 random(42);
        for (std::size_t i = 0; i + 8 <= data.size(); i += 8) {
            auto word = random();
            std::memcpy(&data[i], &word, 8);
        }
        std::ofstream(pattern, std::ios::binary) << data;
        std::atexit([] { ::unlink(sampleFile().c_str()); });
        return std::string(pattern);
    }();
    return path;
}

void BM_PlainRead(benchmark::State& state) {
    const std::string& path = sampleFile();
    for (auto _ : state) {
        auto read = vlm::foundation::readWholeFile(path);
        benchmark::DoNotOptimize(read.data);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_Pick(benchmark::State& state) {
    const std::string& path = sampleFile();
    for (auto _ : state) {
        auto result = vlm::controls::MacAttachmentPicker::attachmentForFile(
            path, vlm::controls::MacAttachmentPicker::kDefaultMaxBytes);
        if (!std::holds_alternative<vlm::foundation::Dictionary>(result)) state.SkipWithError("pick failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pick)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
