/*
 * Starts the desktop binary as a child process with --automation and exchanges newline-delimited
 * JSON with it over two pipes. request sends one line tagged with a fresh id and reads until the
 * matching response arrives; waitFor reads until a message with the named event. Both draw on
 * readMessage, which appends every parsed line to received_, while taken_ marks the messages
 * already handed out so that each is returned at most once. closeAndWait or waitForExit reaps the
 * child; otherwise the destructor kills it.
 */
#include "host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/foundation/json.h"

namespace vlm::e2e {

using foundation::Dictionary;
using foundation::Value;

HostProcess::HostProcess(std::vector<std::string> arguments, std::map<std::string, std::optional<std::string>> env) {
    // With no XDG_CONFIG_HOME key, a new temporary folder is made and owned, so the destructor
    // deletes it. A key mapped to nothing leaves configDir_ empty and unsets the variable in the
    // child.
    if (!env.count("XDG_CONFIG_HOME")) {
        char pattern[] = "/tmp/vlm-e2e-XXXXXX";
        configDir_ = ::mkdtemp(pattern);
        ownsConfigDir_ = true;
        env["XDG_CONFIG_HOME"] = configDir_;
    } else if (env["XDG_CONFIG_HOME"]) {
        configDir_ = *env["XDG_CONFIG_HOME"];
    }
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    // In the child, the pipe ends become standard input and output, the environment is adjusted,
    // and the binary is executed; _exit(127) is reached only if execv fails.
    if (pid_ == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(in[1]);
        ::close(out[0]);
        for (auto& [k, v] : env) {
            if (v)
                ::setenv(k.c_str(), v->c_str(), 1);
            else
                ::unsetenv(k.c_str());
        }
        std::vector<std::string> args{VLM_DESKTOP_BINARY, "--automation"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The child's pipe ends were closed just above, so a read on fromChild_ reports end of file
    // once the child closes its output.
    toChild_ = in[1];
    fromChild_ = out[0];
}

HostProcess::~HostProcess() {
    // pid_ is still positive only if neither waitForExit nor closeAndWait reaped the child, so it
    // is killed and reaped here and no process outlives the object.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (toChild_ >= 0) ::close(toChild_);
    if (fromChild_ >= 0) ::close(fromChild_);
    if (ownsConfigDir_) std::filesystem::remove_all(configDir_);
}

void HostProcess::sendLine(const std::string& line) {
    std::string data = line + "\n";
    if (::write(toChild_, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
        throw std::runtime_error("write to host failed");
}

std::optional<Value> HostProcess::readMessage(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Only what arrived since the last look is searched: a long line costs its length once.
        auto newline = buffer_.find('\n', scanned_);
        // After a miss, the whole buffer is known to hold no newline, so the next search starts at
        // its end. After a hit, the remaining bytes have not been scanned yet, so the search
        // restarts at 0.
        scanned_ = newline == std::string::npos ? buffer_.size() : 0;
        if (newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            auto parsed = foundation::parseJson(line);
            if (!parsed) throw std::runtime_error("host wrote a line that is not JSON: " + line);
            received_.push_back(*parsed);
            taken_.push_back(false);
            return parsed;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{fromChild_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[1 << 16];
        ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
        // End of file or a read error ends the wait with no message.
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

Value HostProcess::request(const std::string& op, Dictionary params, std::chrono::milliseconds timeout) {
    std::int64_t id = nextId_++;
    params.set("id", id);
    params.set("op", op);
    sendLine(foundation::toJson(Value(params)));
    // Each pass scans from the first message and skips taken ones, so a response that arrived
    // during an earlier call is still found. Each readMessage call gets the full timeout.
    for (std::size_t i = 0;; ++i) {
        while (i >= received_.size())
            if (!readMessage(timeout)) throw std::runtime_error("no response to " + op);
        const Value& m = received_[i];
        if (!taken_[i] && m["id"].isInt() && m["id"].asInt() == id) {
            taken_[i] = true;
            return m;
        }
    }
}

Value HostProcess::waitFor(const std::string& event, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (std::size_t i = 0;; ++i) {
        while (i >= received_.size()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readMessage(left)) throw std::runtime_error("no " + event + " message");
        }
        const Value& m = received_[i];
        if (!taken_[i] && m["event"].isString() && m["event"].asString() == event) {
            taken_[i] = true;
            return m;
        }
    }
}

void HostProcess::closeOutput() {
    ::close(fromChild_);
    fromChild_ = -1;
}

int HostProcess::waitForExit(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) return -1;  // the destructor kills it
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    // A signal gives 128 plus its number; for example, SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int HostProcess::closeAndWait() {
    ::close(toChild_);
    toChild_ = -1;
    // Closing standard input lets the host finish. Its remaining output is drained into received_
    // until end of file or ten quiet seconds, so the host is never blocked writing to a full pipe.
    while (readMessage(std::chrono::seconds(10))) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // Unlike waitForExit, a child ended by a signal gives -1 here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vlm::e2e
