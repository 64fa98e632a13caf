// Launch to "ready" of the real binary, next to starting a trivial program, and the host's
// resident memory when idle.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

void BM_LaunchToReady(benchmark::State& state) {
    long rss = 0;
    for (auto _ : state) {
        Child c = spawn(VLM_DESKTOP_BINARY, true);
        if (!waitForReady(c.out)) state.SkipWithError("no ready message");
        state.PauseTiming();
        ::usleep(50000);  // idle a moment, then read what stays resident
        rss = residentKilobytes(c.pid);
        finish(c);
        state.ResumeTiming();
    }
    state.counters["idle_rss_MB"] = static_cast<double>(rss) / 1024.0;
}
BENCHMARK(BM_LaunchToReady)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TrivialProgramStart(benchmark::State& state) {
    for (auto _ : state) {
        Child c = spawn("/bin/true", false);
        ::waitpid(c.pid, nullptr, 0);
        ::close(c.in);
        ::close(c.out);
    }
}
BENCHMARK(BM_TrivialProgramStart)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
