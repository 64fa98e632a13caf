// Cost of the text layout engine alone: one keystroke (edit + layout + used rect) at 1 KB,
// 1 MB and 10 MB of prose, appending at the end and typing in the middle; a keystroke in the
// middle of one long paragraph (prose without line breaks, only spaces, and a mix of the
// world's scripts with emoji) at 1 KB and 1 MB;
// a full layout of a fresh storage at 100 KB and 1 MB; and the memory the layout holds.
#include <benchmark/benchmark.h>

#include "prose.h"
#include "ratio_reporter.h"

#include <malloc.h>

#include <memory>
#include <string>

#include "platform/appkit/text/layout_manager.h"
#include "platform/appkit/text/text_storage.h"

namespace {

using vlm::bench::prose;

using namespace vlm::appkit;
using vlm::foundation::kUnbounded;

constexpr double kContainerWidth = 400;  // about 60 characters of 13-point text per line

struct Stack {
    std::shared_ptr<TextStorage> storage = std::make_shared<TextStorage>();
    std::shared_ptr<LayoutManager> layout = std::make_shared<LayoutManager>();
    std::shared_ptr<TextContainer> container =
        std::make_shared<TextContainer>(vlm::foundation::Size{kContainerWidth, kUnbounded});

    explicit Stack(std::u16string_view text) {
        storage->setAttributedString(text, Font::systemFontOfSize(13));
        storage->addLayoutManager(layout);
        layout->addTextContainer(container);
    }
    double measure() {
        layout->ensureLayoutForTextContainer(*container);
        return layout->usedRectForTextContainer(*container).size.height;
    }
};

// The paragraph being typed in is the same at every text size, so only the size differs.
constexpr std::u16string_view kTypedParagraph =
    u"the quick brown fox jumps over the lazy dog and then writes another line";

// Each iteration is two keystrokes: type a letter, then delete it, so the text keeps its size.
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
    Stack stack(text);
    stack.measure();
    for (auto _ : state) {
        stack.storage->replaceCharactersInRange(at, 0, u"e");
        benchmark::DoNotOptimize(stack.measure());
        stack.storage->replaceCharactersInRange(at, 1, u"");
        benchmark::DoNotOptimize(stack.measure());
    }
    state.SetItemsProcessed(2 * state.iterations());
}

void BM_KeystrokeAppend(benchmark::State& state) { keystrokes(state, false); }
void BM_KeystrokeMiddle(benchmark::State& state) { keystrokes(state, true); }
BENCHMARK(BM_KeystrokeAppend)->Arg(1 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeMiddle)->Arg(1 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

// A letter typed and deleted in the middle of a text that is one paragraph.
enum class Paragraph { Prose, Spaces, MixedScripts };
void onePargraphKeystrokes(benchmark::State& state, Paragraph kind) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    std::u16string text;
    if (kind == Paragraph::Spaces) text = std::u16string(size, u' ');
    if (kind == Paragraph::MixedScripts) text = vlm::bench::mixedScriptParagraph(size);
    if (kind == Paragraph::Prose) {
        text = prose(size);
        for (auto& c : text)
            if (c == u'\n') c = u' ';
    }
    Stack stack(text);
    stack.measure();
    std::size_t at = size / 2;
    if (text[at] >= 0xDC00 && text[at] <= 0xDFFF) ++at;  // between characters, not inside one
    for (auto _ : state) {
        stack.storage->replaceCharactersInRange(at, 0, u"e");
        benchmark::DoNotOptimize(stack.measure());
        stack.storage->replaceCharactersInRange(at, 1, u"");
        benchmark::DoNotOptimize(stack.measure());
    }
    state.SetItemsProcessed(2 * state.iterations());
}
void BM_KeystrokeInOneParagraph(benchmark::State& state) { onePargraphKeystrokes(state, Paragraph::Prose); }
void BM_KeystrokeInSpaces(benchmark::State& state) { onePargraphKeystrokes(state, Paragraph::Spaces); }
void BM_KeystrokeInMixedScripts(benchmark::State& state) { onePargraphKeystrokes(state, Paragraph::MixedScripts); }
BENCHMARK(BM_KeystrokeInOneParagraph)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeInSpaces)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeInMixedScripts)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// A fresh storage, layout manager and container given the whole text, laid out completely.
void BM_FullLayout(benchmark::State& state) {
    const std::u16string text = prose(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Stack stack(text);
        benchmark::DoNotOptimize(stack.measure());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_FullLayout)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The whole heap, large mapped blocks included.
std::size_t heapBytes() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Heap held by the storage and by the layout once everything is laid out.
void BM_MemoryAt1MB(benchmark::State& state) {
    const std::u16string text = prose(1 << 20);
    for (auto _ : state) {
        std::size_t before = heapBytes();
        auto storage = std::make_shared<TextStorage>(text, Font::systemFontOfSize(13));
        std::size_t afterStorage = heapBytes();
        auto layout = std::make_shared<LayoutManager>();
        auto container = std::make_shared<TextContainer>(vlm::foundation::Size{kContainerWidth, kUnbounded});
        storage->addLayoutManager(layout);
        layout->addTextContainer(container);
        benchmark::DoNotOptimize(layout->usedRectForTextContainer(*container));
        std::size_t afterLayout = heapBytes();
        state.counters["storage_bytes"] = static_cast<double>(afterStorage - before);
        state.counters["layout_bytes"] = static_cast<double>(afterLayout - afterStorage);
        state.counters["paragraphs"] = static_cast<double>(storage->paragraphCount());
    }
}
BENCHMARK(BM_MemoryAt1MB)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return vlm::bench::runWithGoals(
        argc, argv,
        {
            {"engine keystroke, append: 1 MB / 1 KB", "BM_KeystrokeAppend/1048576", "BM_KeystrokeAppend/1024", 1.5},
            {"engine keystroke, middle: 1 MB / 1 KB", "BM_KeystrokeMiddle/1048576", "BM_KeystrokeMiddle/1024", 1.5},
            {"engine keystroke, append: 10 MB / 1 KB", "BM_KeystrokeAppend/10485760", "BM_KeystrokeAppend/1024", 1.5},
            {"engine keystroke, middle: 10 MB / 1 KB", "BM_KeystrokeMiddle/10485760", "BM_KeystrokeMiddle/1024", 1.5},
            {"keystroke inside one paragraph: 1 MB / 1 KB", "BM_KeystrokeInOneParagraph/1048576",
             "BM_KeystrokeInOneParagraph/1024", 10},
            {"keystroke inside a paragraph of spaces: 1 MB / 1 KB", "BM_KeystrokeInSpaces/1048576",
             "BM_KeystrokeInSpaces/1024", 10},
            {"keystroke inside one paragraph of mixed scripts: 1 MB / 1 KB", "BM_KeystrokeInMixedScripts/1048576",
             "BM_KeystrokeInMixedScripts/1024", 10},
        });
}
