// Picking an attachment in process (read, Base64, result) next to the baseline: one read()
// of the same file into memory. The 15 MiB sample lives in a private folder that the run
// removes before it ends.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <variant>

#include "controls/MacAttachmentPicker.h"
#include "random_sample.h"
#include "ratio_reporter.h"

namespace {

constexpr std::size_t kFileSize = 15 * 1024 * 1024;

// The 15 MiB sample, made once the benchmarks run.
std::string sample;

// The baseline: open, one read() of the whole file into a buffer of its size, close.
void BM_OneRead(benchmark::State& state) {
    for (auto _ : state) {
        int fd = ::open(sample.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        ::fstat(fd, &st);
        std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(st.st_size)]);
        benchmark::DoNotOptimize(::read(fd, buffer.get(), static_cast<std::size_t>(st.st_size)));
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_Pick(benchmark::State& state) {
    for (auto _ : state) {
        auto result = vlm::controls::MacAttachmentPicker::attachmentForFile(
            sample, vlm::controls::MacAttachmentPicker::kDefaultMaxBytes);
        if (!std::holds_alternative<vlm::foundation::Dictionary>(result)) state.SkipWithError("pick failed");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

BENCHMARK(BM_OneRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    vlm::bench::RandomSample made(kFileSize, 42);
    if (made.path.empty()) return 1;
    sample = made.path;
    return vlm::bench::runWithGoals(argc, argv, {{"in-process pick / one read()", "BM_Pick", "BM_OneRead", 0}});
}
