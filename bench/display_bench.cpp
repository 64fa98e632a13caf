// The host on X displays (Xvfb), as a person uses it, beside a GTK 3 text view run by this
// benchmark with the same text:
// - keystroke to screen: from the XTEST key press (a letter and Backspace in turn) to its
//   pixels on the X screen (XDamage on the root, then the box right of the caret read back
//   until it changed), in a
//   text input holding 1 KB and one holding 1 MB, and in a GTK text view holding the same.
//   Each of the four has an Xvfb of its own and they take their keystrokes in turn, so that
//   the machine's load falls on all of them alike; the driver reads the host's output on a
//   thread of its own and throws away all but the answers;
// - the resident memory that 1 MB of text adds to the text input, and to the GTK text view;
// - the bytes the host sends to the X server for one typed character (through a relay that
//   counts them) against the area the keystroke damaged on the screen;
// - the host's threads before and after 1,000 settle requests, and an idle host's wake-ups
//   over 10 seconds.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "platform/foundation/json.h"
#include "platform/foundation/json_line.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/text_encoding.h"
#include "prose.h"
#include "ratio_reporter.h"
#include "x11/x_session.h"

using vlm::foundation::Dictionary;
using vlm::foundation::Value;
using vlm::x11test::Pixels;
using vlm::x11test::XClient;
using vlm::x11test::Xvfb;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 900;
constexpr std::uint32_t kKeysymX = 'x';
constexpr std::uint32_t kKeysymBackSpace = 0xff08;

std::string proseUtf8(std::size_t size) { return vlm::foundation::utf16ToUtf8(vlm::bench::prose(size)); }

std::int64_t procStatus(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atoll(line.c_str() + std::strlen(field));
    return -1;
}

// A child process with its standard input and output on pipes.
struct Child {
    pid_t pid = -1;
    int in = -1, out = -1;

    void start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) std::abort();
        pid = ::fork();
        if (pid == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
            for (const auto& [name, value] : vlm::e2e::cleanEnvironment())
                if (!value) ::unsetenv(name.c_str());
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in = toChild[1];
        out = fromChild[0];
    }
    void write(const std::string& data) {
        std::string_view rest = data;
        while (!rest.empty()) {
            ssize_t n = ::write(in, rest.data(), rest.size());
            if (n <= 0) return;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    void stop() {
        if (pid <= 0) return;
        ::close(in);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(out);
        pid = -1;
    }
};

// The host with its automation channel. A thread reads everything the host writes and keeps
// only the answers to requests (lines that begin with an id); events are looked at no further
// than their first bytes, as a driver that does not want them would.
class QuietHost {
public:
    QuietHost(const std::string& display) {
        char pattern[] = "/tmp/vlm-display-bench-XXXXXX";
        configDir_ = ::mkdtemp(pattern);
        child_.start({VLM_DESKTOP_BINARY, "--automation", "--display=x11"},
                     {{"DISPLAY", display}, {"XDG_CONFIG_HOME", configDir_}});
        reader_ = std::thread([this] { readLoop(); });
        waitForLine(0);  // ready
    }
    ~QuietHost() {
        child_.stop();
        reader_.join();
        std::filesystem::remove_all(configDir_);
    }
    pid_t pid() const { return child_.pid; }

    Value request(const std::string& op, Dictionary params = {}) {
        std::int64_t id = nextId_++;
        params.set("id", id);
        params.set("op", op);
        std::string line;
        vlm::foundation::appendJson(line, Value(std::move(params)));
        child_.write(line + "\n");
        auto parsed = vlm::foundation::parseJson(waitForLine(id));
        return parsed ? (*parsed)["result"] : Value();
    }

private:
    // The answer to `id` (0: the ready event).
    std::string waitForLine(std::int64_t id) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::seconds(120), [&] { return answers_.count(id) || ended_; });
        auto it = answers_.find(id);
        if (it == answers_.end()) return {};
        std::string line = std::move(it->second);
        answers_.erase(it);
        return line;
    }
    void readLoop() {
        std::vector<char> buffer(1 << 20);
        std::string partial;  // the beginning of a line kept only while it may be an answer
        bool keeping = true, atLineStart = true;
        for (;;) {
            ssize_t n = ::read(child_.out, buffer.data(), buffer.size());
            if (n <= 0) break;
            for (const char* p = buffer.data(); p < buffer.data() + n;) {
                const char* end = buffer.data() + n;
                const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
                const char* stop = newline ? newline : end;
                if (atLineStart) {
                    partial.clear();
                    keeping = true;
                }
                if (keeping) {
                    partial.append(p, stop);
                    // Neither an answer nor "ready": the rest of the line is skipped unread.
                    if (partial.size() >= 7 && partial.rfind("{\"id\":", 0) != 0 && partial.rfind("{\"event\":\"ready\"", 0) != 0)
                        keeping = false;
                }
                atLineStart = newline != nullptr;
                if (newline && keeping) deliver(partial);
                p = newline ? newline + 1 : end;
            }
        }
        std::lock_guard lock(mutex_);
        ended_ = true;
        arrived_.notify_all();
    }
    void deliver(const std::string& line) {
        std::int64_t id = 0;
        if (line.rfind("{\"id\":", 0) == 0) id = std::atoll(line.c_str() + 6);
        std::lock_guard lock(mutex_);
        answers_[id] = line;
        arrived_.notify_all();
    }

    std::string configDir_;
    Child child_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::map<std::int64_t, std::string> answers_;
    bool ended_ = false;
    std::int64_t nextId_ = 1;
};

// The GTK text view of gtk_text_view.py on a display, holding the text of a file.
class GtkView {
public:
    GtkView(const std::string& display, const std::string& textFile) {
        child_.start({"/usr/bin/python3", VLM_GTK_SCRIPT, textFile}, {{"DISPLAY", display}});
        std::string line;
        char c;
        while (::read(child_.out, &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.rfind("rss_added_kb ", 0) == 0) rssAddedKb = std::atoll(line.c_str() + 13);
            if (line == "ready") {
                ready = true;
                break;
            }
            line.clear();
        }
    }
    ~GtkView() { child_.stop(); }
    bool ready = false;
    std::int64_t rssAddedKb = -1;

private:
    Child child_;
};

// A display and a client of it that types and watches the screen: XDamage on the root says
// when something was drawn, and the box right of the caret read back says whether the typed
// glyph is there.
struct Screen {
    Xvfb display{kWidth, kHeight};
    std::unique_ptr<XClient> x;
    xcb_damage_damage_t damage = 0;
    int boxX = 0, boxY = 0;
    std::int64_t damagedArea = 0;  // pixels, since the last drain
    std::vector<double> micros;

    bool start() {
        if (!display.running()) return false;
        x = std::make_unique<XClient>(display.displayName());
        if (!x->ok()) return false;
        xcb_connection_t* c = x->connection();
        std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        damage = xcb_generate_id(c);
        xcb_damage_create(c, damage, x->root(), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        x->sync();
        return true;
    }
    std::optional<vlm::x11test::WindowInfo> window(const std::string& title) {
        for (int i = 0; i < 250; ++i) {
            if (auto w = x->windowTitled(title)) return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }
    // Clicks at the start of the first line (the caret goes there) and watches the box after it.
    void placeCaret(int atX, int atY) {
        x->click(atX, atY);
        boxX = atX - 3;
        boxY = atY - 6;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        drain();
    }
    Pixels box() { return x->grab(boxX, boxY, 160, 12); }
    // The area of the damage reported since the last call.
    std::int64_t drain() {
        takeEvents();
        std::int64_t area = damagedArea;
        damagedArea = 0;
        return area;
    }
    // Reads the events that are in; whether damage was among them.
    bool takeEvents() {
        bool damaged = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(x->connection())) {
            if ((e->response_type & 0x7f) == damageEvent()) {
                auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                damagedArea += static_cast<std::int64_t>(d->area.width) * d->area.height;
                damaged = true;
            }
            std::free(e);
        }
        return damaged;
    }
    std::uint8_t damageEvent() {
        return xcb_get_extension_data(x->connection(), &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
    }
    // One keystroke, a letter or Backspace in turn, so the text keeps its size and the box
    // changes each time; its time to screen is kept. False when the change never showed.
    bool keystroke() {
        Pixels before = box();
        takeEvents();
        auto start = Clock::now();
        x->key(micros.size() % 2 == 0 ? kKeysymX : kKeysymBackSpace);
        const int fd = xcb_get_file_descriptor(x->connection());
        while (Clock::now() - start < std::chrono::seconds(5)) {
            if (takeEvents() && box().argb != before.argb) {
                micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
                return true;
            }
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 100);
        }
        return false;
    }
    double percentile(double q) const {
        if (micros.empty()) return -1;
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
    }
};

// The host on a screen with a text input 600 × 400 holding `text`, the caret at its start.
struct HostOnScreen {
    Screen screen;
    std::unique_ptr<QuietHost> host;
    std::int64_t rssAddedKb = -1;

    bool start(const std::string& text, bool measureMemory) {
        if (!screen.start()) return false;
        host = std::make_unique<QuietHost>(screen.display.displayName());
        Value mounted = host->request("js.mount", {{"type", "VLMMacTextView"},
                                                   {"props", Dictionary{{"initialText", measureMemory ? "" : text}}},
                                                   {"frame", Dictionary{{"x", 20}, {"y", 20}, {"width", 600}, {"height", 400}}}});
        host->request("settle", {{"timeoutMs", 60000}});
        if (measureMemory) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            std::int64_t before = procStatus(host->pid(), "VmRSS:");
            host->request("js.command", {{"tag", mounted["tag"]}, {"name", "setText"}, {"args", vlm::foundation::Array{text}}});
            host->request("settle", {{"timeoutMs", 60000}});
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            rssAddedKb = procStatus(host->pid(), "VmRSS:") - before;
        }
        Value windows = host->request("ui.windows");
        if (!windows.isArray() || windows.asArray().empty()) return false;
        auto w = screen.window(windows.asArray().front()["title"].asString());
        if (!w) return false;
        // Below the menu bar (24) and the input's inset (8): the first line's start.
        screen.placeCaret(w->x + 20 + 8 + 1, w->y + 24 + 20 + 8 + 7);
        return true;
    }
};

struct GtkOnScreen {
    Screen screen;
    std::unique_ptr<GtkView> view;

    bool start(const std::string& textFile) {
        if (!screen.start()) return false;
        view = std::make_unique<GtkView>(screen.display.displayName(), textFile);
        if (!view->ready) return false;
        auto w = screen.window("gtk-text-view-bench");
        if (!w) return false;
        screen.placeCaret(w->x + 1, w->y + 8);
        return true;
    }
};

// A private text file removed when the run ends.
struct TextFile {
    std::string path;
    explicit TextFile(const std::string& text) {
        char pattern[] = "/tmp/vlm-display-bench-text-XXXXXX";
        int fd = ::mkstemp(pattern);
        path = pattern;
        std::ofstream(path) << text;
        ::close(fd);
    }
    ~TextFile() { std::filesystem::remove(path); }
};

// The least a keystroke in 1 MB costs beyond one in 1 KB: its change event, the whole text
// converted to UTF-8 and written as a JSON line to a pipe as wide as the host's, read by a
// reader that skips it as the driver does. The median of 50, in microseconds.
double changeEventFloorMicros(const std::string& utf8) {
    const std::u16string text = vlm::foundation::utf8ToUtf16(utf8);
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    std::vector<char> buffer(1 << 20);
    std::vector<double> samples;
    for (int i = 0; i < 50; ++i) {
        auto start = Clock::now();
        std::thread writer([&] {
            Dictionary body{{"text", vlm::foundation::utf16ToUtf8(text)}};
            Value message(Dictionary{{"event", "js.viewEvent"}, {"tag", 2}, {"name", "change"}, {"body", Value(body)}});
            vlm::foundation::JsonLine(message).writeTo(fds[1]);
        });
        for (bool done = false; !done;) {
            ssize_t n = ::read(fds[0], buffer.data(), buffer.size());
            done = n <= 0 || std::memchr(buffer.data(), '\n', static_cast<std::size_t>(n)) != nullptr;
        }
        writer.join();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    ::close(fds[0]);
    ::close(fds[1]);
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

bool gtkAvailable() { return ::access("/usr/bin/python3", X_OK) == 0 && ::system("/usr/bin/python3 -c 'import gi; gi.require_version(\"Gtk\", \"3.0\"); from gi.repository import Gtk' >/dev/null 2>&1") == 0; }

void BM_KeystrokeToScreenBesideGtk(benchmark::State& state) {
    if (!Xvfb::available()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    if (!gtkAvailable()) {
        state.SkipWithError("python3-gi with GTK 3 is not installed (scripts/install-deps)");
        return;
    }
    const std::string small = proseUtf8(1 << 10), large = proseUtf8(1 << 20);
    TextFile smallFile(small), largeFile(large);
    for (auto _ : state) {
        HostOnScreen host1k, host1m;
        GtkOnScreen gtk1k, gtk1m;
        if (!host1k.start(small, false) || !host1m.start(large, true) || !gtk1k.start(smallFile.path) ||
            !gtk1m.start(largeFile.path)) {
            state.SkipWithError("a window did not come up");
            return;
        }
        Screen* screens[] = {&host1k.screen, &gtk1k.screen, &host1m.screen, &gtk1m.screen};
        const int keystrokes = static_cast<int>(state.range(0));
        for (int i = 0; i < keystrokes; ++i) {
            for (Screen* s : screens) {
                if (!s->keystroke()) {
                    state.SkipWithError("a keystroke never reached the screen");
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        auto report = [](const char* name, const Screen& s) {
            std::printf("keystroke to screen, %s: median %.0f us, p95 %.0f us (%zu keystrokes)\n", name,
                        s.percentile(0.5), s.percentile(0.95), s.micros.size());
        };
        report("host, 1 KB", host1k.screen);
        report("GTK text view, 1 KB", gtk1k.screen);
        report("host, 1 MB", host1m.screen);
        report("GTK text view, 1 MB", gtk1m.screen);
        using vlm::bench::RatioReporter;
        RatioReporter::addFigure("keystroke to screen, host / GTK text view, 1 KB, median",
                                 host1k.screen.percentile(0.5) / gtk1k.screen.percentile(0.5), 1.0);
        RatioReporter::addFigure("keystroke to screen, host / GTK text view, 1 KB, p95",
                                 host1k.screen.percentile(0.95) / gtk1k.screen.percentile(0.95), 1.0);
        RatioReporter::addFigure("keystroke to screen, host / GTK text view, 1 MB, median",
                                 host1m.screen.percentile(0.5) / gtk1m.screen.percentile(0.5), 1.0);
        RatioReporter::addFigure("keystroke to screen, host / GTK text view, 1 MB, p95",
                                 host1m.screen.percentile(0.95) / gtk1m.screen.percentile(0.95), 1.0);
        RatioReporter::addFigure("keystroke to screen, host 1 MB / host 1 KB, median",
                                 host1m.screen.percentile(0.5) / host1k.screen.percentile(0.5), 1.2);
        // Why that goal may not be met on a loaded machine: the change event alone costs this.
        double floor = changeEventFloorMicros(large);
        std::printf("the floor under 1 MB / 1 KB: a 1 MB change event made, written and read alone: median %.0f us; "
                    "host 1 MB - host 1 KB, median: %.0f us; so the least 1 MB / 1 KB can be here is %.2f\n",
                    floor, host1m.screen.percentile(0.5) - host1k.screen.percentile(0.5),
                    (host1k.screen.percentile(0.5) + floor) / host1k.screen.percentile(0.5));
        std::printf("RSS added by 1 MB of text: host %.1f MB, GTK text view %.1f MB\n", host1m.rssAddedKb / 1024.0,
                    gtk1m.view->rssAddedKb / 1024.0);
        RatioReporter::addFigure("RSS added by 1 MB of text, text input / GTK text view",
                                 static_cast<double>(host1m.rssAddedKb) / static_cast<double>(gtk1m.view->rssAddedKb), 1.0);
        state.counters["host_1KB_median_us"] = host1k.screen.percentile(0.5);
        state.counters["gtk_1KB_median_us"] = gtk1k.screen.percentile(0.5);
        state.counters["host_1MB_median_us"] = host1m.screen.percentile(0.5);
        state.counters["gtk_1MB_median_us"] = gtk1m.screen.percentile(0.5);
    }
}
BENCHMARK(BM_KeystrokeToScreenBesideGtk)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

// Forwards one X connection from a display of its own to a real server, counting the bytes
// the client sends.
class CountingRelay {
public:
    explicit CountingRelay(const std::string& serverDisplay) {
        std::string server = "/tmp/.X11-unix/X" + serverDisplay.substr(1);
        for (int n = 700; n < 800 && listener_ < 0; ++n) {
            std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(path) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 1) == 0) {
                listener_ = fd;
                path_ = path;
                display_ = ":" + std::to_string(n);
            } else {
                ::close(fd);
            }
        }
        thread_ = std::thread([this, server] { run(server); });
    }
    ~CountingRelay() {
        stopping_ = true;
        if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        if (!path_.empty()) std::filesystem::remove(path_);
    }
    const std::string& display() const { return display_; }
    std::uint64_t sent() const { return sent_.load(); }

private:
    void run(const std::string& server) {
        if (listener_ < 0) return;
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(listener_);
        listener_ = -1;
        if (client < 0) return;
        int upstream = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, server.c_str(), sizeof addr.sun_path - 1);
        if (::connect(upstream, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(client);
            ::close(upstream);
            return;
        }
        std::vector<char> buffer(1 << 16);
        while (!stopping_) {
            pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
            if (::poll(fds, 2, 200) <= 0) continue;
            bool closed = false;
            for (int k = 0; k < 2 && !closed; ++k) {
                if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
                ssize_t n = ::read(fds[k].fd, buffer.data(), buffer.size());
                if (n <= 0) {
                    closed = true;
                    break;
                }
                if (k == 0) sent_ += static_cast<std::uint64_t>(n);
                for (ssize_t off = 0; off < n;) {
                    ssize_t w = ::write(fds[1 - k].fd, buffer.data() + off, static_cast<std::size_t>(n - off));
                    if (w <= 0) {
                        closed = true;
                        break;
                    }
                    off += w;
                }
            }
            if (closed) break;
        }
        ::close(client);
        ::close(upstream);
    }

    int listener_ = -1;
    std::string path_, display_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> sent_{0};
};

void BM_BytesPerTypedCharacter(benchmark::State& state) {
    Screen screen;
    if (!screen.start()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    for (auto _ : state) {
        CountingRelay relay(screen.display.displayName());
        QuietHost host(relay.display());
        host.request("js.mount", {{"type", "VLMMacTextView"},
                                  {"props", Dictionary{{"initialText", proseUtf8(1 << 10)}}},
                                  {"frame", Dictionary{{"x", 20}, {"y", 20}, {"width", 600}, {"height", 400}}}});
        host.request("settle");
        Value windows = host.request("ui.windows");
        auto w = screen.window(windows.asArray().front()["title"].asString());
        if (!w) {
            state.SkipWithError("no window");
            return;
        }
        screen.placeCaret(w->x + 20 + 8 + 1, w->y + 24 + 20 + 8 + 7);
        host.request("settle");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        screen.drain();
        constexpr int kKeystrokes = 50;
        std::uint64_t bytesBefore = relay.sent();
        for (int i = 0; i < kKeystrokes; ++i) {
            screen.keystroke();
            host.request("settle");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            screen.takeEvents();
        }
        std::int64_t area = screen.drain();
        double bytes = static_cast<double>(relay.sent() - bytesBefore) / kKeystrokes;
        double damaged = static_cast<double>(area) / kKeystrokes;
        std::printf("bytes sent to the X server per typed character: %.0f (pixels through shared memory), damaged area %.0f px\n",
                    bytes, damaged);
        state.counters["bytes_per_keystroke"] = bytes;
        state.counters["damaged_px_per_keystroke"] = damaged;
        if (damaged > 0)
            vlm::bench::RatioReporter::addFigure("bytes sent for one typed character / (damaged area x 4)", bytes / (damaged * 4), 2);
    }
}
BENCHMARK(BM_BytesPerTypedCharacter)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ThreadsAfterSettles(benchmark::State& state) {
    Screen screen;
    if (!screen.start()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    for (auto _ : state) {
        QuietHost host(screen.display.displayName());
        host.request("settle");
        std::int64_t before = procStatus(host.pid(), "Threads:");
        for (int i = 0; i < 1000; ++i) host.request("settle", {{"timeoutMs", 5000}});
        std::int64_t after = procStatus(host.pid(), "Threads:");
        std::printf("host threads: %lld before 1,000 settle requests, %lld after\n", static_cast<long long>(before),
                    static_cast<long long>(after));
        vlm::bench::RatioReporter::addFigure("threads added by 1,000 settle requests", static_cast<double>(after - before), 0);
    }
}
BENCHMARK(BM_ThreadsAfterSettles)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IdleHostWakeups(benchmark::State& state) {
    Screen screen;
    if (!screen.start()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    QuietHost host(screen.display.displayName());
    auto wakeups = [&](const char* which) { return host.request("ui.display")["wakeups"][which].asInt(); };
    host.request("settle", {{"timeoutMs", 100}});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto _ : state) {
        // What asking costs: two requests back to back, at most (the thread that writes an
        // answer and the main loop race, so a request takes one turn more or less).
        std::int64_t perRequest = 0;
        for (int i = 0; i < 5; ++i) {
            std::int64_t a = wakeups("mainLoop"), b = wakeups("mainLoop");
            perRequest = std::max(perRequest, b - a);
        }
        std::int64_t inputBefore = wakeups("input");
        std::int64_t turnsBefore = wakeups("mainLoop");
        std::this_thread::sleep_for(std::chrono::seconds(10));
        std::int64_t turns = wakeups("mainLoop") - turnsBefore - perRequest;
        std::int64_t input = wakeups("input") - inputBefore;
        std::printf("idle host over 10 s: %lld main-loop wake-ups, %lld input wake-ups\n", static_cast<long long>(turns),
                    static_cast<long long>(input));
        vlm::bench::RatioReporter::addFigure("idle host over 10 s, main-loop wake-ups", static_cast<double>(turns), 0);
        vlm::bench::RatioReporter::addFigure("idle host over 10 s, input wake-ups", static_cast<double>(input), 0);
    }
}
BENCHMARK(BM_IdleHostWakeups)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    return vlm::bench::runWithGoals(argc, argv, {});
}
