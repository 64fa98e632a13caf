#include "automation/output.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <utility>

#include "automation/host_access.h"
#include "platform/foundation/json_writer.h"

namespace vlm::automation {

namespace {
std::mutex writeMutex;
std::function<void()> readerGone;  // guarded by writeMutex
}

void Output::writeNow(const foundation::Value& message) {
    std::string line;
    foundation::appendJson(line, message);
    line += '\n';
    std::lock_guard lock(writeMutex);
    std::string_view rest = line;
    while (!rest.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0 && errno == EPIPE)
                if (auto handler = std::exchange(readerGone, nullptr)) handler();
            return;  // the reader went away; nothing more to do
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Output::send(const foundation::Value& message, std::function<void()> afterWritten) {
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
