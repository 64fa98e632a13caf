/*
 * Holds the sink table, the next id and the echo flag in one function-local static guarded by its
 * mutex; write copies the sinks and the flag under the lock and calls them after releasing it, so
 * a sink may write, add or remove sinks itself.
 */
#include "platform/foundation/system_log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace vlm::foundation {

namespace {
struct LogState {
    std::mutex mutex;
    std::map<int, SystemLog::Sink> sinks;
    int nextId = 1;
    bool echo = true;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void SystemLog::write(const std::string& line) {
    std::map<int, Sink> sinks;
    bool echo;
    {
        std::lock_guard lock(state().mutex);
        sinks = state().sinks;
        echo = state().echo;
    }
    if (echo) std::fprintf(stderr, "%s\n", line.c_str());
    // std::map orders by id, and ids count up from 1, so sinks run in the order they were added.
    for (auto& [id, sink] : sinks) sink(line);
}

int SystemLog::addSink(Sink sink) {
    std::lock_guard lock(state().mutex);
    int id = state().nextId++;
    state().sinks.emplace(id, std::move(sink));
    return id;
}

void SystemLog::removeSink(int id) {
    std::lock_guard lock(state().mutex);
    state().sinks.erase(id);
}

void SystemLog::setEchoToStandardError(bool echo) {
    std::lock_guard lock(state().mutex);
    state().echo = echo;
}

std::string formatAddress(const void* address) {
    char buffer[32];
    // The buffer fits "0x" and the 16 hex digits of a 64-bit value.
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    return buffer;
}

}  // namespace vlm::foundation
