#include "automation/output.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "automation/host_access.h"
#include "platform/foundation/json_writer.h"

namespace vlm::automation {

namespace {
std::mutex writeMutex;
std::function<void()> readerGone;  // guarded by writeMutex
}

void Output::writeNow(const foundation::Value& message) {
    // Long strings (a picked file in Base64) go out from the message itself, not copied
    // into the line first.
    foundation::JsonPieces json;
    foundation::appendJson(json, message);
    json.text += '\n';
    std::vector<iovec> parts;
    std::size_t at = 0;
    for (const auto& v : json.verbatim) {
        parts.push_back({json.text.data() + at, v.at - at});
        parts.push_back({const_cast<char*>(v.content.data()), v.content.size()});
        at = v.at;
    }
    parts.push_back({json.text.data() + at, json.text.size() - at});

    std::lock_guard lock(writeMutex);
    for (std::size_t first = 0; first < parts.size();) {
        if (parts[first].iov_len == 0) {
            ++first;
            continue;
        }
        int count = static_cast<int>(std::min<std::size_t>(parts.size() - first, IOV_MAX));
        ssize_t n = ::writev(STDOUT_FILENO, parts.data() + first, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0 && errno == EPIPE)
                if (auto handler = std::exchange(readerGone, nullptr)) handler();
            return;  // the reader went away; nothing more to do
        }
        // Step past what was written, which may end inside a part.
        for (auto written = static_cast<std::size_t>(n); written > 0;) {
            if (parts[first].iov_len == 0) {
                ++first;
                continue;
            }
            std::size_t step = std::min(written, parts[first].iov_len);
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + step;
            parts[first].iov_len -= step;
            written -= step;
            if (parts[first].iov_len == 0) ++first;
        }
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
