// The text input driven from outside, through the automation channel of the real binary,
// as a test driver or a person's typing relayed over it does:
// - a keystroke in a mounted input holding 1 KB and 1 MB (a letter typed, then Backspace),
//   timed until both change events and answers are read, next to the baseline of writing the
//   change event's JSON line alone (serialised and written to a pipe, read by the same reader);
// - the host's peak resident memory while one ui.type of 10,000 characters goes into 1 MB,
//   and while 2,000 pipelined key requests do;
// - picking a 15 MiB attachment end to end (the call, the open panel, the choice, the Base64
//   answer read back) next to the same pick in process, both repeated for two seconds so that
//   each is measured with its memory warm, and next to the floor of any pick answered through
//   a pipe: the pick in process with its answer line through a pipe, no host in between. The
//   sample lives in a private folder removed when the run ends.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "controls/MacAttachmentPicker.h"
#include "platform/foundation/json.h"
#include "platform/foundation/json_line.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/text_encoding.h"
#include "platform/foundation/value.h"
#include "prose.h"
#include "random_sample.h"
#include "ratio_reporter.h"

namespace {

using vlm::foundation::Array;
using vlm::foundation::Dictionary;
using vlm::foundation::Value;

std::string json(const Value& v) {
    std::string out;
    vlm::foundation::appendJson(out, v);
    return out;
}

// Reads lines from a descriptor with one buffer that reads land in directly (nothing is
// cleared or copied beyond moving a partial line to the front), looking at each line's
// beginning only, so that reading a long line costs about what copying it does.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd), capacity_(4 << 20), data_(new char[capacity_]) {}

    // The next line, or false at the end.
    bool next(std::string_view& line) {
        for (;;) {
            if (const void* newline = std::memchr(data_.get() + scanFrom_, '\n', end_ - scanFrom_)) {
                std::size_t at = static_cast<std::size_t>(static_cast<const char*>(newline) - data_.get());
                line = std::string_view(data_.get() + start_, at - start_);
                start_ = scanFrom_ = at + 1;
                return true;
            }
            scanFrom_ = end_;
            if (start_ > 0) {  // keep only the partial line
                std::memmove(data_.get(), data_.get() + start_, end_ - start_);
                end_ -= start_;
                scanFrom_ -= start_;
                start_ = 0;
            }
            if (capacity_ - end_ < (1 << 20)) {
                std::unique_ptr<char[]> grown(new char[capacity_ * 2]);
                std::memcpy(grown.get(), data_.get(), end_);
                data_ = std::move(grown);
                capacity_ *= 2;
            }
            ssize_t n = ::read(fd_, data_.get() + end_, capacity_ - end_);
            if (n <= 0) return false;
            end_ += static_cast<std::size_t>(n);
        }
    }

private:
    int fd_;
    std::size_t capacity_;
    std::unique_ptr<char[]> data_;
    std::size_t start_ = 0, scanFrom_ = 0, end_ = 0;
};

bool startsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }
bool isChange(std::string_view line) {
    return startsWith(line, "{\"event\":\"js.viewEvent\"") && line.substr(0, 80).find("\"name\":\"change\"") != std::string::npos;
}

// The real binary with its channel, in a private preferences folder.
class Host {
public:
    Host() {
        char pattern[] = "/tmp/vlm-channel-bench-XXXXXX";
        configDir_ = ::mkdtemp(pattern);
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            for (int fd : {in[0], in[1], out[0], out[1], devnull}) ::close(fd);
            ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
            ::execl(VLM_DESKTOP_BINARY, VLM_DESKTOP_BINARY, "--automation", nullptr);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toHost_ = in[1];
        reader_ = std::make_unique<LineReader>(out[0]);
        fromHost_ = out[0];
        std::string_view line;
        while (reader_->next(line))
            if (line == "{\"event\":\"ready\"}") break;
    }
    ~Host() {
        ::close(toHost_);
        ::close(fromHost_);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        std::filesystem::remove_all(configDir_);
    }

    void send(const std::string& line) {
        std::string data = line + "\n";
        std::string_view rest = data;
        while (!rest.empty()) {
            ssize_t n = ::write(toHost_, rest.data(), rest.size());
            if (n <= 0) std::abort();
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    std::int64_t sendRequest(const std::string& op, Dictionary params) {
        std::int64_t id = nextId_++;
        params.set("id", id);
        params.set("op", op);
        send(json(Value(std::move(params))));
        return id;
    }
    // Reads until the answer to `id`; counts the change events on the way.
    std::string waitFor(std::int64_t id, std::int64_t* changes = nullptr) {
        std::string prefix = "{\"id\":" + std::to_string(id) + ",";
        std::string_view line;
        while (reader_->next(line)) {
            if (changes && isChange(line)) ++*changes;
            if (startsWith(line, prefix)) return std::string(line.substr(0, 4096));
        }
        return {};
    }
    // Reads until each of `ids` is answered; the beginning of each answer by its id.
    std::map<std::int64_t, std::string> waitForAll(const std::vector<std::int64_t>& ids) {
        std::map<std::int64_t, std::string> answers;
        std::string_view line;
        while (answers.size() < ids.size() && reader_->next(line)) {
            for (std::int64_t id : ids)
                if (startsWith(line, "{\"id\":" + std::to_string(id) + ",")) answers[id] = std::string(line.substr(0, 4096));
        }
        return answers;
    }
    std::int64_t nextId() const { return nextId_; }
    std::string request(const std::string& op, Dictionary params) { return waitFor(sendRequest(op, std::move(params))); }

    // A text input holding `text`, focused, with its first passes done.
    void mountInput(const std::string& text) {
        std::string answer = request("js.mount", {{"type", "VLMMacTextView"},
                                                  {"props", Dictionary{{"initialText", text}}},
                                                  {"frame", Dictionary{{"x", 0}, {"y", 0}, {"width", 400}, {"height", 300}}}});
        auto parsed = vlm::foundation::parseJson(answer);
        std::int64_t tag = parsed ? (*parsed)["result"]["tag"].asInt() : 0;
        request("js.command", {{"tag", tag}, {"name", "focus"}, {"args", Array{}}});
        request("settle", {{"timeoutMs", 60000}});
    }

    // The host's peak resident set so far, in MB.
    double peakResidentMB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0) return static_cast<double>(std::atol(line.c_str() + 6)) / 1024.0;
        return -1;
    }

private:
    std::string configDir_;
    pid_t pid_ = -1;
    int toHost_ = -1;
    int fromHost_ = -1;
    std::unique_ptr<LineReader> reader_;
    std::int64_t nextId_ = 1;
};

std::string proseUtf8(std::size_t size) { return vlm::foundation::utf16ToUtf8(vlm::bench::prose(size, 11)); }

// Two keystrokes per iteration (a letter, then Backspace), both requests sent before the
// answers are read, as a driver relaying typing does.
void BM_ChannelKeystroke(benchmark::State& state) {
    Host host;
    host.mountInput(proseUtf8(static_cast<std::size_t>(state.range(0))));
    std::int64_t changes = 0;
    for (auto _ : state) {
        host.sendRequest("ui.type", {{"text", "e"}});
        std::int64_t last = host.sendRequest("ui.key", {{"key", "Backspace"}});
        host.waitFor(last, &changes);
    }
    if (changes != 2 * static_cast<std::int64_t>(state.iterations())) state.SkipWithError("change events missing");
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_ChannelKeystroke)->Arg(1 << 10)->Arg(1 << 20)->MinTime(2)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The baseline: the same two change event lines (the text as the host holds it after the
// keystroke), serialised and written to a pipe as the host writes them, by another thread,
// read by the same reader.
void BM_EventLineAlone(benchmark::State& state) {
    const std::string text = proseUtf8(static_cast<std::size_t>(state.range(0)));
    Dictionary body;
    body.set("text", Value(text));
    const Value message(Dictionary{{"event", "js.viewEvent"}, {"tag", 11}, {"name", "change"}, {"body", Value(body)}});
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    LineReader reader(fds[0]);
    std::int64_t iterations = 0;
    std::thread writer;
    for (auto _ : state) {
        writer = std::thread([&] {
            for (int k = 0; k < 2; ++k) vlm::foundation::JsonLine(message).writeTo(fds[1]);
        });
        std::string_view line;
        for (int k = 0; k < 2 && reader.next(line);) k += isChange(line) ? 1 : 0;
        writer.join();
        ++iterations;
    }
    ::close(fds[0]);
    ::close(fds[1]);
    state.SetItemsProcessed(2 * iterations);
}
BENCHMARK(BM_EventLineAlone)->Arg(1 << 10)->Arg(1 << 20)->MinTime(2)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Peak memory of the host while one ui.type of 10,000 characters goes into 1 MB of text
// (10,000 change events of 1 MB each), read as fast as this process can.
void BM_PeakMemoryTypingIntoOneMegabyte(benchmark::State& state) {
    for (auto _ : state) {
        Host host;
        host.mountInput(proseUtf8(1 << 20));
        double before = host.peakResidentMB();
        std::string typed;
        for (int i = 0; i < 10000; ++i) typed += static_cast<char>('a' + i % 26);
        std::int64_t changes = 0;
        host.waitFor(host.sendRequest("ui.type", {{"text", typed}}), &changes);
        state.counters["peak_rss_MB"] = host.peakResidentMB();
        state.counters["peak_before_typing_MB"] = before;
        state.counters["change_events"] = static_cast<double>(changes);
        std::printf("peak memory during one ui.type of 10,000 characters into 1 MB: %.0f MB (goal <= 100 MB)%s\n",
                    host.peakResidentMB(), host.peakResidentMB() <= 100 ? "" : "  NOT MET");
    }
}
BENCHMARK(BM_PeakMemoryTypingIntoOneMegabyte)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same with 2,000 key requests sent without waiting for their answers (a thread sends
// while this one reads).
void BM_PeakMemoryPipelinedKeys(benchmark::State& state) {
    for (auto _ : state) {
        Host host;
        host.mountInput(proseUtf8(1 << 20));
        constexpr int kKeys = 2000;
        const std::int64_t last = host.nextId() + kKeys - 1;
        std::thread sender([&] {
            for (int i = 0; i < kKeys; ++i) host.sendRequest("ui.key", {{"key", "x"}});
        });
        std::int64_t changes = 0;
        host.waitFor(last, &changes);
        sender.join();
        state.counters["peak_rss_MB"] = host.peakResidentMB();
        state.counters["change_events"] = static_cast<double>(changes);
        std::printf("peak memory during 2,000 pipelined keys into 1 MB: %.0f MB (goal <= 100 MB)%s\n",
                    host.peakResidentMB(), host.peakResidentMB() <= 100 ? "" : "  NOT MET");
    }
}
BENCHMARK(BM_PeakMemoryPipelinedKeys)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A 15 MiB file of random bytes, removed at exit.
const std::string& pickSample() {
    static const vlm::bench::RandomSample sample(15 * 1024 * 1024, 7);
    return sample.path;
}

void BM_PickInProcess(benchmark::State& state) {
    const std::string& file = pickSample();
    for (auto _ : state) {
        auto result = vlm::controls::MacAttachmentPicker::attachmentForFile(
            file, vlm::controls::MacAttachmentPicker::kDefaultMaxBytes);
        if (!std::holds_alternative<Dictionary>(result)) state.SkipWithError("pick failed");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_PickInProcess)->MinTime(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PickThroughChannel(benchmark::State& state) {
    const std::string& file = pickSample();
    Host host;
    for (auto _ : state) {
        std::int64_t call = host.sendRequest(
            "js.call", {{"module", "MacAttachmentPicker"}, {"method", "pick"}, {"args", Array{Dictionary{}}}});
        std::int64_t panel = -1;
        while (panel < 0) {
            host.request("settle", {});
            auto panels = vlm::foundation::parseJson(host.request("ui.openPanels", {}));
            if (panels && (*panels)["result"].isArray() && !(*panels)["result"].asArray().empty())
                panel = (*panels)["result"].asArray().back()["id"].asInt();
        }
        // The pick's answer may come before the choice's own: read until both are in.
        std::int64_t choose = host.sendRequest("ui.openPanel.choose", {{"panel", panel}, {"path", file}});
        auto answers = host.waitForAll({call, choose});
        if (answers[call].find("\"resolved\"") == std::string::npos) state.SkipWithError("pick failed");
    }
}
BENCHMARK(BM_PickThroughChannel)->MinTime(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// The least a pick answered through a pipe costs: the same pick in process, then its answer
// line written to a pipe as wide as the host's by another thread and read by the same reader,
// with no host in between.
void BM_PickAnswerThroughPipe(benchmark::State& state) {
    const std::string& file = pickSample();
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    LineReader reader(fds[0]);
    for (auto _ : state) {
        auto result = vlm::controls::MacAttachmentPicker::attachmentForFile(
            file, vlm::controls::MacAttachmentPicker::kDefaultMaxBytes);
        auto* attachment = std::get_if<Dictionary>(&result);
        if (!attachment) {
            state.SkipWithError("pick failed");
            break;
        }
        Dictionary answer;
        answer.set("resolved", std::move(*attachment));
        const Value message(Dictionary{{"id", 1}, {"ok", true}, {"result", Value(std::move(answer))}});
        std::thread writer([&] { vlm::foundation::JsonLine(message).writeTo(fds[1]); });
        std::string_view line;
        if (!reader.next(line) || line.find("\"resolved\"") == std::string_view::npos) state.SkipWithError("no answer");
        writer.join();
    }
    ::close(fds[0]);
    ::close(fds[1]);
}
BENCHMARK(BM_PickAnswerThroughPipe)->MinTime(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    return vlm::bench::runWithGoals(argc, argv,
                                    {{"keystroke through the channel at 1 MB / writing its change event line alone",
                                      "BM_ChannelKeystroke/1048576", "BM_EventLineAlone/1048576", 2},
                                     {"15 MiB pick through the channel / the same pick in process",
                                      "BM_PickThroughChannel", "BM_PickInProcess", 3},
                                     {"the floor under that goal: the same pick with its answer line through a pipe, "
                                      "no host / the pick in process",
                                      "BM_PickAnswerThroughPipe", "BM_PickInProcess", 0},
                                     {"15 MiB pick through the channel / that floor", "BM_PickThroughChannel",
                                      "BM_PickAnswerThroughPipe", 0}});
}
