// The host on an X display (Xvfb), as a person uses it: a real key press (XTEST) into the
// mounted text input until the window's new pixels are on the screen, in a 1 MB text next to
// a 1 KB one; and an idle host's wake-ups over 10 seconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "e2e/host_process.h"
#include "platform/foundation/text_encoding.h"
#include "prose.h"
#include "x11/x_session.h"

using vlm::e2e::HostProcess;
using vlm::foundation::Dictionary;
using vlm::x11test::XClient;
using vlm::x11test::Xvfb;

namespace {

struct Session {
    Xvfb display{1280, 900};
    std::unique_ptr<HostProcess> host;
    std::unique_ptr<XClient> x;

    bool start() {
        if (!display.running()) return false;
        std::map<std::string, std::optional<std::string>> env{{"DISPLAY", display.displayName()}};
        host = std::make_unique<HostProcess>(std::vector<std::string>{"--display=x11"}, env);
        host->waitFor("ready");
        x = std::make_unique<XClient>(display.displayName());
        return x->ok();
    }
    std::int64_t inputWakeups() { return host->request("ui.display")["result"]["wakeups"]["input"].asInt(); }
    std::int64_t mainTurns() { return host->request("ui.display")["result"]["wakeups"]["mainLoop"].asInt(); }
    // One real key press, then the host's turn that handles it: its display pass has put the
    // window's pixels on the X server before the host answers settle.
    void keystroke(std::uint32_t keysym) {
        std::int64_t before = inputWakeups();
        x->key(keysym);
        while (inputWakeups() == before) {
        }
        host->request("settle");
    }
};

// Mounts a text input holding `size` code units of prose, with the caret in it.
double keystrokeMicros(benchmark::State& state, std::size_t size, Session& s) {
    auto text = vlm::foundation::utf16ToUtf8(vlm::bench::prose(size));
    auto mounted = s.host->request("js.mount", {{"type", "VLMMacTextView"},
                                                {"props", Dictionary{{"initialText", text}}},
                                                {"frame", Dictionary{{"x", 20}, {"y", 20}, {"width", 600}, {"height", 400}}}});
    (void)mounted;
    s.host->request("settle");
    auto windows = s.host->request("ui.windows")["result"].asArray();
    auto title = windows.front()["title"].asString();
    auto w = s.x->windowTitled(title);
    for (int i = 0; i < 100 && !w; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        w = s.x->windowTitled(title);
    }
    if (!w) return -1;
    s.x->click(w->x + 100, w->y + 24 + 40);  // into the first line
    s.host->request("settle");
    double total = 0;
    std::int64_t count = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        s.keystroke('x');
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++count;
    }
    return count ? total / count : -1;
}

double smallText = -1, largeText = -1;

// Keystrokes into a text of `size` in a host of its own; `micros` gets the mean, or stays
// negative without Xvfb.
void keystrokesToScreen(benchmark::State& state, std::size_t size, double& micros) {
    Session s;
    if (!s.start()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    micros = keystrokeMicros(state, size, s);
    s.host->closeAndWait();
}

void BM_KeystrokeToScreen_1KB(benchmark::State& state) { keystrokesToScreen(state, 1 << 10, smallText); }

void BM_KeystrokeToScreen_1MB(benchmark::State& state) {
    keystrokesToScreen(state, 1 << 20, largeText);
    if (smallText > 0 && largeText > 0) {
        state.counters["ratio_1MB_to_1KB"] = largeText / smallText;
        std::printf("keystroke to screen: 1 KB %.0f us, 1 MB %.0f us, ratio %.2f (goal <= 1.5)\n", smallText, largeText,
                    largeText / smallText);
    }
}

void BM_IdleHostWakeups(benchmark::State& state) {
    Session s;
    if (!s.start()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    // settle's own deadline wakes the host once after timeoutMs: keep it short and let it pass.
    s.host->request("settle", {{"timeoutMs", 100}});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto _ : state) {
        // What asking costs: two requests back to back.
        std::int64_t a = s.mainTurns(), b = s.mainTurns();
        std::int64_t perRequest = b - a;
        std::int64_t inputBefore = s.inputWakeups();
        std::int64_t turnsBefore = s.mainTurns();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        std::int64_t turns = s.mainTurns() - turnsBefore - perRequest;
        std::int64_t input = s.inputWakeups() - inputBefore;
        state.counters["main_loop_wakeups"] = static_cast<double>(turns);
        state.counters["input_wakeups"] = static_cast<double>(input);
        std::printf("idle host over 10 s: %lld main-loop wake-ups, %lld input wake-ups (goal 0)\n",
                    static_cast<long long>(turns), static_cast<long long>(input));
    }
    s.host->closeAndWait();
}

}  // namespace

BENCHMARK(BM_KeystrokeToScreen_1KB)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeToScreen_1MB)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleHostWakeups)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
