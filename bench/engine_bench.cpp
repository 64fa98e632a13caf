// The engine as a user meets it. In the real binary: launch to the first drawn picture of a
// bundle's main window against launch to "ready" with no bundle, the memory it then holds,
// and how often an idle host running a bundle wakes up. In process, with the engine on its
// thread, a bridge, and a root view in a window: a state change in a list of 1,000 rows
// against one of 10, and a keystroke in a multiline input whose text JavaScript holds and
// sets back against one it leaves alone, each until the window has drawn the result.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "platform/appkit/application.h"
#include "platform/appkit/user_input.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"
#include "platform/dispatch/settle.h"
#include "platform/foundation/json.h"
#include "platform/foundation/user_defaults.h"
#include "platform/javascript/engine_js_side.h"
#include "platform/react/bridge.h"
#include "platform/react/root_view.h"
#include "ratio_reporter.h"

namespace {

using Clock = std::chrono::steady_clock;
using vlm::foundation::Value;

// ---- The real binary, driven over its automation channel.

class Driven {
public:
    explicit Driven(std::vector<std::string> args) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            ::setenv("XDG_CONFIG_HOME", "/tmp/vlm-engine-bench", 1);
            std::vector<char*> argv{const_cast<char*>(VLM_DESKTOP_BINARY), const_cast<char*>("--automation"),
                                    const_cast<char*>("--display=none")};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(VLM_DESKTOP_BINARY, argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~Driven() {
        ::close(in_);
        ::close(out_);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    // The next line holding `needle`.
    bool waitFor(const std::string& needle) {
        for (;;) {
            auto end = buffer_.find('\n');
            while (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (line.find(needle) != std::string::npos) {
                    last_ = line;
                    return true;
                }
                end = buffer_.find('\n');
            }
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 20000) <= 0) return false;
            char chunk[65536];
            ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // A request's result.
    Value request(const std::string& body) {
        std::string id = std::to_string(++nextId_);
        std::string line = "{\"id\":" + id + "," + body + "}\n";
        if (::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
        if (!waitFor("{\"id\":" + id + ",")) return {};
        auto parsed = vlm::foundation::parseJson(last_);
        return parsed ? (*parsed)["result"] : Value();
    }
    long residentKilobytes() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
        return -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_, last_;
    int nextId_ = 0;
};

// Launch to "ready", without a bundle: the host as the driver plays its JavaScript side.
void BM_LaunchToReadyWithoutBundle(benchmark::State& state) {
    for (auto _ : state) {
        auto start = Clock::now();
        Driven host({});
        if (!host.waitFor("\"ready\"")) state.SkipWithError("no ready");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_LaunchToReadyWithoutBundle)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Launch to the first picture of the main window with the bundle's tree in it: the bundle's
// view is asked for until it is there (headless windows draw when a picture is asked for,
// so the picture is what is timed). The memory it then holds is its resident set.
void BM_LaunchToFirstFrameOfBundle(benchmark::State& state) {
    long rss = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        Driven host({"--bundle", VLM_TEST_BUNDLE});
        if (!host.waitFor("\"ready\"")) state.SkipWithError("no ready");
        for (;;) {
            Value found = host.request(R"("op":"ui.find","identifier":"view")");
            if (!found.isArray()) {
                state.SkipWithError("no answer");
                break;
            }
            if (!found.asArray().empty()) break;
        }
        host.request(R"("op":"ui.screenshot","window":1,"path":"/tmp/vlm-engine-bench/first.png")");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        host.request(R"("op":"settle")");
        std::this_thread::sleep_for(std::chrono::seconds(1));
        rss = host.residentKilobytes();
        state.ResumeTiming();
    }
    vlm::bench::RatioReporter::addFigure("RSS with one window running a bundle, after launch (MB)",
                                         static_cast<double>(rss) / 1024.0, 100);
}
BENCHMARK(BM_LaunchToFirstFrameOfBundle)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// An idle host running a bundle for 10 s: how often its main loop and the engine's thread woke.
// What the two reading requests cost the main loop themselves is measured and taken off.
void BM_IdleHostRunningABundle(benchmark::State& state) {
    double mainLoop = 0, javascript = 0;
    for (auto _ : state) {
        Driven host({"--bundle", VLM_TEST_BUNDLE});
        host.waitFor("\"ready\"");
        // Until its timers have run their course and everything is idle.
        while (host.request(R"("op":"js.eval","source":"testBundle.version >= 0")") != Value(true)) {
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        host.request(R"("op":"settle")");
        auto read = [&] { return host.request(R"("op":"ui.display")")["wakeups"]; };
        Value a = read(), b = read();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        Value c = read();
        double readingCost = b["mainLoop"].asNumber() - a["mainLoop"].asNumber();
        mainLoop = c["mainLoop"].asNumber() - b["mainLoop"].asNumber() - readingCost;
        javascript = c["javascript"].asNumber() - b["javascript"].asNumber();
    }
    state.counters["main_loop_wakeups"] = mainLoop;
    state.counters["javascript_wakeups"] = javascript;
    vlm::bench::RatioReporter::addFigure("idle host running a bundle, 10 s: main-loop wake-ups", mainLoop, 0);
    vlm::bench::RatioReporter::addFigure("idle host running a bundle, 10 s: JavaScript-thread wake-ups", javascript, 10);
}
BENCHMARK(BM_IdleHostRunningABundle)->Iterations(1)->Unit(benchmark::kSecond);

// ---- In process: the engine on its thread, a bridge, a root view in a window.

class InProcessHost {
public:
    InProcessHost(const std::string& moduleName) {
        vlm::dispatch::MainQueue::shared().adoptCurrentThread();
        char pattern[] = "/tmp/vlm-engine-bench-XXXXXX";
        ::setenv("XDG_CONFIG_HOME", ::mkdtemp(pattern), 1);
        vlm::foundation::UserDefaults::setStandard(
            std::make_shared<vlm::foundation::UserDefaults>(vlm::foundation::UserDefaults::defaultPath()));
        vlm::javascript::Engine::Options options;
        options.bundlePath = VLM_BENCH_BUNDLE;
        side_ = std::make_shared<vlm::javascript::EngineJsSide>(options);
        bridge_ = vlm::react::Bridge::create(side_);
        bridge_->start();
        root_ = vlm::react::RootView::create(bridge_, moduleName, vlm::foundation::Dictionary{});
        window_ = vlm::appkit::Window::create(vlm::foundation::makeRect(0, 0, 800, 600), vlm::appkit::kWindowStyleTitled);
        window_->setContentView(root_);
        window_->makeKeyAndOrderFront();
        // The layout engine loads on its own: wait until the first render is in.
        while (eval("bench.ready") != Value(true)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        window_->displayIfNeeded();
    }
    ~InProcessHost() {
        window_->close();
        bridge_->invalidate();
        vlm::appkit::Application::shared().resetForTesting();
    }

    // Hands a source to the engine; it runs after what is queued before it.
    void send(const std::string& source) { side_->evaluate(source, [](const vlm::javascript::EvalResult&) {}); }
    Value eval(const std::string& source) {
        auto result = std::make_shared<std::promise<vlm::javascript::EvalResult>>();
        auto future = result->get_future();
        side_->evaluate(source, [result](const vlm::javascript::EvalResult& r) { result->set_value(r); });
        vlm::dispatch::settle(std::chrono::seconds(10));
        auto r = future.get();
        auto parsed = r.ok ? vlm::foundation::parseJson(r.json) : std::nullopt;
        return parsed ? *parsed : Value();
    }
    // Everything the change set off has run (JavaScript, its commit) and the window has drawn it.
    void toPixels() {
        vlm::dispatch::settle(std::chrono::seconds(10));
        window_->displayIfNeeded();
    }
    vlm::appkit::Window& window() { return *window_; }

private:
    std::shared_ptr<vlm::javascript::EngineJsSide> side_;
    std::shared_ptr<vlm::react::Bridge> bridge_;
    std::shared_ptr<vlm::react::RootView> root_;
    std::shared_ptr<vlm::appkit::Window> window_;
};

// One row's text changes, from the state change to the window's pixels.
void BM_RowTextChangeToPixels(benchmark::State& state) {
    InProcessHost host("BenchList" + std::to_string(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        host.send("bench.setRow(0, 'Row 1 changed " + std::to_string(++n) + "')");
        host.toPixels();
    }
}
BENCHMARK(BM_RowTextChangeToPixels)->Arg(10)->Arg(1000)->MinTime(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A key typed (and taken back) in the multiline input, from the key to the window's pixels:
// range 1 holds the text in JavaScript and sets it back, range 0 leaves it to the input.
void BM_KeystrokeInInputToPixels(benchmark::State& state) {
    InProcessHost host(state.range(0) ? "BenchInputControlled" : "BenchInputUncontrolled");
    host.eval("bench.focus()");
    host.toPixels();
    for (auto _ : state) {
        vlm::appkit::user_input::typeText(host.window(), u"e");
        host.toPixels();
        vlm::appkit::user_input::pressKey(host.window(), vlm::appkit::kKeyCodeDelete, u"\x7f");
        host.toPixels();
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_KeystrokeInInputToPixels)->Arg(0)->Arg(1)->MinTime(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    vlm::javascript::dropEngineOptionsFromEnvironment();
    ::mkdir("/tmp/vlm-engine-bench", 0700);
    return vlm::bench::runWithGoals(
        argc, argv,
        {{"launch to the first drawn frame of a bundle's main window / launch to ready with no bundle",
          "BM_LaunchToFirstFrameOfBundle", "BM_LaunchToReadyWithoutBundle", 3},
         {"one row's text changed, state change to pixels: 1,000-row list / 10-row list",
          "BM_RowTextChangeToPixels/1000", "BM_RowTextChangeToPixels/10", 2},
         {"keystroke in a multiline input, key to pixels: controlled / uncontrolled",
          "BM_KeystrokeInInputToPixels/1", "BM_KeystrokeInInputToPixels/0", 1.5}});
}
