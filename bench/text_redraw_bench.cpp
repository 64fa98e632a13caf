// What a person waits for after a keystroke in the multiline editor: the key event through the
// window to the text view, the edit, and the window's next display pass, which paints only the
// damaged part of the screen. The editor fills an 800 × 600 window, scrolled to where the
// typing happens in the middle of the text; 1 KB against 1 MB.
#include <benchmark/benchmark.h>


#include "platform/appkit/application.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"
#include "prose.h"
#include "text_input/VLMMacTextViewContentView.h"
#include "ratio_reporter.h"

namespace {

using vlm::foundation::makeRect;
using vlm::text_input::VLMMacTextViewContentView;

void drain() {
    while (vlm::dispatch::MainQueue::shared().runPending() > 0) {
    }
}

void BM_KeystrokeToPixels(benchmark::State& state) {
    vlm::dispatch::MainQueue::shared().adoptCurrentThread();
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    std::u16string text = vlm::bench::prose(size, 11);
    auto window = vlm::appkit::Window::create(makeRect(0, 0, 800, 600), vlm::appkit::kWindowStyleTitled);
    auto editor = VLMMacTextViewContentView::create(makeRect(0, 0, 800, 600));
    window->setContentView(editor);
    window->makeKeyAndOrderFront();
    editor->layoutSubtreeIfNeeded();
    editor->setTextProgrammatically(text);
    drain();
    auto textView = editor->textView();
    window->makeFirstResponder(textView);
    std::size_t middle = text.find(u'\n', text.size() / 2);
    if (middle == std::u16string::npos) middle = text.size() / 2;
    textView->setSelectedRange({middle, 0});
    // Scrolled so that the line being typed on is in view.
    double lineHeight = vlm::appkit::Font::systemFontOfSize(13)->lineHeight();
    double y = 0;
    textView->layoutManager()->enumerateLineFragmentsInRect(
        *textView->textContainer(), makeRect(0, 0, 1, 1e12), [&](const vlm::appkit::LineFragment& line) {
            y = line.rect.minY();
            return line.characterIndex + line.length <= middle;
        });
    editor->scrollView()->contentView()->scrollToPoint({0, std::max(0.0, y - 300 + lineHeight)});
    window->displayIfNeeded();
    for (auto _ : state) {
        vlm::appkit::user_input::typeText(*window, u"e");
        drain();
        window->displayIfNeeded();
        vlm::appkit::user_input::pressKey(*window, vlm::appkit::kKeyCodeDelete, u"\x7f");
        drain();
        window->displayIfNeeded();
    }
    state.SetItemsProcessed(2 * state.iterations());
    window->close();
}
BENCHMARK(BM_KeystrokeToPixels)->Arg(1 << 10)->Arg(1 << 20)->MinTime(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return vlm::bench::runWithGoals(argc, argv,
                                    {{"keystroke to pixels, 1 MB / 1 KB", "BM_KeystrokeToPixels/1048576",
                                      "BM_KeystrokeToPixels/1024", 1.5}});
}
