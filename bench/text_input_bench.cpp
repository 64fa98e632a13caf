// Cost of the multiline editor: one keystroke (edit, text-did-change, measurement pass) at
// 1 KB and at 1 MB of text, appending at the end and typing in the middle; the complex
// measurement at 100 KB and 1 MB; and the heap an editor holding 1 MB uses beyond an empty
// one. The ratios the editor is held to are printed after the run.
#include <benchmark/benchmark.h>

#include "prose.h"

#include <malloc.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "platform/dispatch/main_queue.h"
#include "text_input/VLMMacTextViewContentView.h"

namespace {

std::u16string prose(std::size_t size) { return vlm::bench::prose(size, 11); }

using vlm::text_input::VLMMacTextViewContentView;

// An editor 400 × 300 (a text width of 384) showing `text`, measured and settled.
std::shared_ptr<VLMMacTextViewContentView> editorWithText(const std::u16string& text) {
    auto editor = VLMMacTextViewContentView::create(vlm::foundation::makeRect(0, 0, 400, 300));
    editor->layoutSubtreeIfNeeded();
    editor->setTextProgrammatically(text);
    while (vlm::dispatch::MainQueue::shared().runPending() > 0) {
    }
    return editor;
}

constexpr std::u16string_view kTypedParagraph = u"the quick brown fox jumps over the lazy dog and types a line";

// Each iteration is two keystrokes through the text view, as key events make them: type a
// letter, then delete it, so the text keeps its size.
void keystrokes(benchmark::State& state, bool middle) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const std::u16string filler = prose(size - kTypedParagraph.size() - 2);
    std::u16string text;
    std::size_t at;
    if (middle) {
        std::size_t half = filler.find(u'\n', filler.size() / 2) + 1;
        text = filler.substr(0, half) + std::u16string(kTypedParagraph) + u"\n" + filler.substr(half);
        at = half + kTypedParagraph.size() / 2;
    } else {
        text = filler + u"\n" + std::u16string(kTypedParagraph);
        at = text.size();
    }
    auto editor = editorWithText(text);
    auto textView = editor->textView();
    textView->setSelectedRange({at, 0});
    for (auto _ : state) {
        textView->insertText(u"e");
        textView->doCommandBySelector("deleteBackward");
    }
    state.SetItemsProcessed(2 * state.iterations());
}

void BM_KeystrokeAppend(benchmark::State& state) { keystrokes(state, false); }
void BM_KeystrokeMiddle(benchmark::State& state) { keystrokes(state, true); }
BENCHMARK(BM_KeystrokeAppend)->Arg(1 << 10)->Arg(1 << 20)->MinTime(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeMiddle)->Arg(1 << 10)->Arg(1 << 20)->MinTime(1)->Unit(benchmark::kMicrosecond);

void BM_ComplexMeasurement(benchmark::State& state) {
    auto editor = editorWithText(prose(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(editor->calculateContentHeightComplexForWidth(384));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_ComplexMeasurement)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Heap held by an editor showing 1 MB, less the heap of an empty editor.
void BM_MemoryBeyondEmptyAt1MB(benchmark::State& state) {
    const std::u16string text = prose(1 << 20);
    for (auto _ : state) {
        std::size_t before = mallinfo2().uordblks;
        auto empty = editorWithText(u"");
        std::size_t emptyBytes = mallinfo2().uordblks - before;
        before = mallinfo2().uordblks;
        auto full = editorWithText(text);
        std::size_t fullBytes = mallinfo2().uordblks - before;
        state.counters["bytes_beyond_empty"] = static_cast<double>(fullBytes - emptyBytes);
        state.counters["text_bytes_utf16"] = static_cast<double>(text.size() * sizeof(char16_t));
    }
}
BENCHMARK(BM_MemoryBeyondEmptyAt1MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// Prints the runs as usual, then the ratios between sizes of the same benchmark, in CPU
// time: the machines these run on are shared, and waiting for a core is not a cost of the
// editor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations == 0) continue;
            std::string name = run.benchmark_name();
            times_[name.substr(0, name.find("/min_time"))] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("keystroke, append: 1 MB / 1 KB", "BM_KeystrokeAppend/1048576", "BM_KeystrokeAppend/1024", 1.5);
        ratio("keystroke, middle: 1 MB / 1 KB", "BM_KeystrokeMiddle/1048576", "BM_KeystrokeMiddle/1024", 1.5);
        ratio("complex measurement: 1 MB / 100 KB", "BM_ComplexMeasurement/1048576", "BM_ComplexMeasurement/102400",
              12);
    }

private:
    void ratio(const char* what, const std::string& large, const std::string& small, double limit) {
        auto a = times_.find(large), b = times_.find(small);
        if (a == times_.end() || b == times_.end() || b->second <= 0) return;
        double r = a->second / b->second;
        std::cout << what << " = " << r << " (at most " << limit << ")\n";
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    vlm::dispatch::MainQueue::shared().adoptCurrentThread();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
