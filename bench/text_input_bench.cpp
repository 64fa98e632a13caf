// Cost of the multiline text input as it is used. A keystroke in the mounted component (the
// component with its event emitter, the change event carried to a JavaScript side on its
// queue), by the text view's own typing and by key events through the window, at 1 KB and
// 1 MB; next to it in the same run, one UTF-8 conversion of the text, which is what the
// change event must carry. A paste that schedules the complex re-measure, at 1 KB and 1 MB.
// The heap and resident memory an editor holding 1 MB needs beyond an empty one.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <map>
#include <string>
#include <thread>

#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"
#include "platform/dispatch/settle.h"
#include "platform/foundation/text_encoding.h"
#include "platform/foundation/user_defaults.h"
#include "platform/react/bridge.h"
#include "platform/react/dependency_provider.h"
#include "platform/react/js_side.h"
#include "platform/react/root_view.h"
#include "prose.h"
#include "ratio_reporter.h"
#include "text_input/VLMMacTextView.h"
#include "text_input/VLMMacTextViewContentView.h"

namespace {

using namespace vlm;
using foundation::Value;
using text_input::VLMMacTextViewContentView;

std::u16string prose(std::size_t size) { return bench::prose(size, 11); }

// A JavaScript side that takes each event as the real one does (it receives the body and
// lets it go) and counts the change events.
class CountingJsSide : public react::JsSide {
public:
    void moduleEvent(const std::string&, const std::string&, const Value&) override {}
    void viewEvent(std::int64_t, const std::string& name, const Value&) override {
        if (name == "change") ++changes;
    }
    void runApplication(std::int64_t, const std::string&, const Value&) override {}
    void stopApplication(std::int64_t) override {}
    std::atomic<std::int64_t> changes{0};
};

struct Components : react::DependencyProvider {
    std::map<std::string, std::string> thirdPartyFabricComponents() const override {
        return {{"VLMMacTextView", "VLMMacTextView"}};
    }
};

// A key window whose content is a root view of a bridge that knows the text input, with a
// private preferences folder removed at exit.
struct Host {
    Host() {
        char pattern[] = "/tmp/vlm-text-bench-XXXXXX";
        configDir = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
        foundation::UserDefaults::setStandard(
            std::make_shared<foundation::UserDefaults>(foundation::UserDefaults::defaultPath()));
        js = std::make_shared<CountingJsSide>();
        bridge = react::Bridge::create(js, std::make_shared<Components>());
        bridge->start();
        window = appkit::Window::create(foundation::makeRect(100, 100, 480, 320), appkit::kWindowStyleTitled);
        root = react::RootView::create(bridge, "TextInputHarness", foundation::Dictionary{});
        window->setContentView(root);
        window->makeKeyAndOrderFront();
        dispatch::settle(std::chrono::seconds(10));
    }
    ~Host() { std::filesystem::remove_all(configDir); }

    // A text input 400 × 300 (a text width of 384) showing `text`, focused and settled.
    std::int64_t mountInput(const std::u16string& text) {
        auto mounted = bridge->uiManager().mount("VLMMacTextView", {{"initialText", foundation::utf16ToUtf8(text)}},
                                                 root->rootTag(), foundation::makeRect(0, 0, 400, 300));
        bridge->uiManager().command(mounted.tag, "focus", {});
        dispatch::settle(std::chrono::seconds(30));
        return mounted.tag;
    }
    VLMMacTextViewContentView& editor(std::int64_t tag) {
        return *std::dynamic_pointer_cast<text_input::VLMMacTextView>(bridge->uiManager().viewForTag(tag))->contentView();
    }
    void unmount(std::int64_t tag) {
        bridge->uiManager().unmount(tag);
        dispatch::settle(std::chrono::seconds(30));
    }

    std::string configDir;
    std::shared_ptr<CountingJsSide> js;
    std::shared_ptr<react::Bridge> bridge;
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<react::RootView> root;
};

Host& host() {
    static Host h;
    return h;
}

constexpr std::u16string_view kTypedParagraph = u"the quick brown fox jumps over the lazy dog and types a line";

// A text of `size` code units with the typed paragraph in its middle, and where to type.
std::u16string textWithTypedParagraph(std::size_t size, std::size_t& at) {
    const std::u16string filler = prose(size - kTypedParagraph.size() - 2);
    std::size_t half = filler.find(u'\n', filler.size() / 2) + 1;
    at = half + kTypedParagraph.size() / 2;
    return filler.substr(0, half) + std::u16string(kTypedParagraph) + u"\n" + filler.substr(half);
}

enum class Path { TextView, Window };

// Each iteration is two keystrokes, a letter typed and deleted, so the text keeps its size;
// each sends its change event. Timed until the JavaScript side has received them all.
void mountedKeystrokes(benchmark::State& state, Path path, const std::u16string& text, std::size_t at) {
    auto& h = host();
    std::int64_t tag = h.mountInput(text);
    auto textView = h.editor(tag).textView();
    textView->setSelectedRange({at, 0});
    std::int64_t expected = h.js->changes.load();
    for (auto _ : state) {
        if (path == Path::TextView) {
            textView->insertText(u"e");
            textView->doCommandBySelector("deleteBackward");
        } else {
            appkit::user_input::pressKey(*h.window, appkit::kKeyCodeOther, u"e");
            appkit::user_input::pressKey(*h.window, appkit::kKeyCodeDelete, u"");
        }
        expected += 2;
    }
    while (h.js->changes.load() < expected) std::this_thread::yield();
    state.SetItemsProcessed(2 * state.iterations());
    h.unmount(tag);
}

void mountedKeystrokes(benchmark::State& state, Path path) {
    std::size_t at;
    std::u16string text = textWithTypedParagraph(static_cast<std::size_t>(state.range(0)), at);
    mountedKeystrokes(state, path, text, at);
}

void BM_MountedKeystroke(benchmark::State& state) { mountedKeystrokes(state, Path::TextView); }
void BM_WindowKeyEvents(benchmark::State& state) { mountedKeystrokes(state, Path::Window); }

// 8,000 short lines, typed into in the middle; and one word of 40,000 code units with no
// break opportunity, typed at its end (what typing "line" and Return over and over leaves
// when Return submits).
std::u16string shortLines() {
    std::u16string text;
    for (int i = 0; i < 8000; ++i) text += u"line\n";
    return text;
}
std::u16string longWord() {
    std::u16string text;
    for (int i = 0; i < 10000; ++i) text += u"line";
    return text;
}
void BM_KeystrokeInShortLines(benchmark::State& state) {
    std::u16string text = shortLines();
    mountedKeystrokes(state, Path::Window, text, text.size() / 2 + 2);
}
void BM_KeystrokeAtTheEndOfALongWord(benchmark::State& state) {
    std::u16string text = longWord();
    mountedKeystrokes(state, Path::Window, text, text.size());
}
BENCHMARK(BM_KeystrokeInShortLines)->MinTime(2)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeAtTheEndOfALongWord)->MinTime(2)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MountedKeystroke)->Arg(1 << 10)->Arg(1 << 20)->MinTime(2)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowKeyEvents)->Arg(1 << 10)->Arg(40000)->Arg(1 << 20)->MinTime(2)->UseRealTime()->Unit(benchmark::kMicrosecond);

// What a change event must carry: the whole text in UTF-8, once.
void BM_Utf8Conversion(benchmark::State& state) {
    std::size_t at;
    const std::u16string text = textWithTypedParagraph(static_cast<std::size_t>(state.range(0)), at);
    for (auto _ : state) benchmark::DoNotOptimize(foundation::utf16ToUtf8(text));
}
BENCHMARK(BM_Utf8Conversion)->Arg(1 << 20)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A paste of 40 characters in the middle of the editor's text, the deferred complex pass it
// schedules, and the undo that takes it out again (the editor alone, so the change event's
// cost, shown above, does not hide the measuring).
void BM_PasteAndComplexRemeasure(benchmark::State& state) {
    std::size_t at;
    std::u16string text = textWithTypedParagraph(static_cast<std::size_t>(state.range(0)), at);
    auto editor = VLMMacTextViewContentView::create(foundation::makeRect(0, 0, 400, 300));
    editor->layoutSubtreeIfNeeded();
    editor->setTextProgrammatically(text);
    dispatch::settle(std::chrono::seconds(30));
    auto textView = editor->textView();
    const std::u16string pasted = u"a pasted piece of forty characters long.";
    for (auto _ : state) {
        textView->setSelectedRange({at, 0});
        textView->paste(pasted);
        while (dispatch::MainQueue::shared().runPending() > 0) {
        }
        textView->undo();
    }
}
BENCHMARK(BM_PasteAndComplexRemeasure)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// The whole heap (large mapped blocks included) and the resident set.
std::size_t heapBytes() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}
std::size_t residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return static_cast<std::size_t>(std::atol(line.c_str() + 6)) * 1024;
    return 0;
}

// Memory held by a mounted input showing 1 MB, less that of one showing nothing.
void BM_MemoryBeyondEmptyAt1MB(benchmark::State& state) {
    auto& h = host();
    const std::u16string text = prose(1 << 20);
    for (auto _ : state) {
        std::size_t heap = heapBytes(), rss = residentBytes();
        std::int64_t empty = h.mountInput(u"");
        std::size_t emptyHeap = heapBytes() - heap, emptyRss = residentBytes() - rss;
        heap = heapBytes(), rss = residentBytes();
        std::int64_t full = h.mountInput(text);
        std::size_t fullHeap = heapBytes() - heap, fullRss = residentBytes() - rss;
        state.counters["heap_beyond_empty_MB"] = static_cast<double>(fullHeap - emptyHeap) / (1 << 20);
        state.counters["rss_beyond_empty_MB"] = static_cast<double>(fullRss) / (1 << 20) - static_cast<double>(emptyRss) / (1 << 20);
        state.counters["text_MB_utf16"] = static_cast<double>(text.size() * sizeof(char16_t)) / (1 << 20);
        h.unmount(full);
        h.unmount(empty);
    }
}
BENCHMARK(BM_MemoryBeyondEmptyAt1MB)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    dispatch::MainQueue::shared().adoptCurrentThread();
    // Mounted: two keystrokes per iteration against one conversion.
    return bench::runWithGoals(
        argc, argv,
        {
            {"keystroke in the mounted input at 1 MB / one UTF-8 conversion of the text", "BM_MountedKeystroke/1048576",
             "BM_Utf8Conversion/1048576", 2, 0.5},
            {"key event through the window at 1 MB / one UTF-8 conversion of the text", "BM_WindowKeyEvents/1048576",
             "BM_Utf8Conversion/1048576", 2, 0.5},
            {"key event in 8,000 short lines / in 40,000 code units of prose", "BM_KeystrokeInShortLines",
             "BM_WindowKeyEvents/40000", 1.5},
            {"key event at the end of a word of 40,000 code units / in 40,000 code units of prose",
             "BM_KeystrokeAtTheEndOfALongWord", "BM_WindowKeyEvents/40000", 1.5},
            {"paste with its complex re-measure: 1 MB / 1 KB", "BM_PasteAndComplexRemeasure/1048576",
             "BM_PasteAndComplexRemeasure/1024", 2},
        });
}
