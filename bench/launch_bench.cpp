// Launch to "ready" of the real binary, interleaved with starting a trivial program, and the
// host's resident memory when idle.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct Child {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
};

Child spawn(const char* path, bool automation) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) std::abort();
    Child c;
    c.pid = ::fork();
    if (c.pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 2);
        ::setenv("XDG_CONFIG_HOME", "/tmp/vlm-launch-bench", 1);
        if (automation)
            ::execl(path, path, "--automation", nullptr);
        else
            ::execl(path, path, nullptr);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    c.in = in[1];
    c.out = out[0];
    return c;
}

bool waitForReady(int fd) {
    std::string buffer;
    char chunk[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return false;
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
        if (buffer.find("{\"event\":\"ready\"}") != std::string::npos) return true;
    }
}

void finish(Child& c) {
    ::close(c.in);
    ::close(c.out);
    ::kill(c.pid, SIGKILL);
    ::waitpid(c.pid, nullptr, 0);
}

long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

using Clock = std::chrono::steady_clock;

// The host started to "ready" and a trivial program started to its end, one after the other
// in every iteration, so that both see the same machine; each is timed on its own.
void BM_LaunchInterleaved(benchmark::State& state) {
    double hostSeconds = 0, trivialSeconds = 0;
    long rss = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        Child c = spawn(VLM_DESKTOP_BINARY, true);
        if (!waitForReady(c.out)) state.SkipWithError("no ready message");
        hostSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ::usleep(50000);  // idle a moment, then read what stays resident
        rss = residentKilobytes(c.pid);
        finish(c);

        start = Clock::now();
        Child t = spawn("/bin/true", false);
        ::waitpid(t.pid, nullptr, 0);
        trivialSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ::close(t.in);
        ::close(t.out);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["host_ms"] = 1000 * hostSeconds / n;
    state.counters["trivial_ms"] = 1000 * trivialSeconds / n;
    state.counters["host_over_trivial"] = trivialSeconds > 0 ? hostSeconds / trivialSeconds : 0;
    state.counters["idle_rss_MB"] = static_cast<double>(rss) / 1024.0;
    std::printf("launch to ready / trivial program start: ratio %.2f (no goal; for reference)\n",
                trivialSeconds > 0 ? hostSeconds / trivialSeconds : 0.0);
}
BENCHMARK(BM_LaunchInterleaved)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
