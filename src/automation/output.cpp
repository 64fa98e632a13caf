/*
 * Writes automation messages to standard output as JSON lines, one write at a time under a single
 * mutex. send hands the write to the bridge's JavaScript queue when a bridge exists, so lines keep
 * that queue's order. Otherwise it writes on the caller's thread. A write that fails with EPIPE
 * runs the reader-gone handler, which is cleared as it is taken so it fires at most once.
 */
#include "automation/output.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <utility>

#include "automation/host_access.h"
#include "platform/foundation/json_line.h"

namespace vlm::automation {

namespace {
std::mutex writeMutex;
std::function<void()> readerGone;  // guarded by writeMutex
}

void Output::writeNow(const foundation::Value& message) {
    foundation::JsonLine line(message);
    std::lock_guard lock(writeMutex);
    // The handler is taken and cleared under the lock, so only the first EPIPE calls it. It also
    // runs while writeMutex is held, so it must not call writeNow or setReaderGoneHandler, because
    // std::mutex is not recursive.
    if (line.writeTo(STDOUT_FILENO) == EPIPE)
        if (auto handler = std::exchange(readerGone, nullptr)) handler();
}

void Output::send(const foundation::Value& message, std::function<void()> afterWritten) {
    // The message is captured by value, so it outlives the caller when the write is queued for
    // later.
    auto write = [message, afterWritten = std::move(afterWritten)] {
        writeNow(message);
        if (afterWritten) afterWritten();
    };
    if (auto bridge = currentBridge())
        bridge->enqueueOnJsQueue(std::move(write));
    else
        write();
}

void Output::setReaderGoneHandler(std::function<void()> handler) {
    std::lock_guard lock(writeMutex);
    readerGone = std::move(handler);
}

}  // namespace vlm::automation
