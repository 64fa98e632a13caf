/*
 * Turns a value into one newline-ended JSON line held as iovec parts: slices of the written text
 * alternating with long unescaped strings that stay in the value. writeTo sends them with writev
 * and advances the parts past each partial write, so the line is consumed and a second call writes
 * nothing.
 */
#include "platform/foundation/json_line.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace vlm::foundation {

JsonLine::JsonLine(const Value& value) {
    appendJson(json_, value);
    json_.text += '\n';
    std::size_t at = 0;
    for (const auto& v : json_.verbatim) {
        // Each verbatim string's offset splits the text: the text up to its place, then the string
        // itself, which fills the gap between its quotes.
        parts_.push_back({json_.text.data() + at, v.at - at});
        parts_.push_back({const_cast<char*>(v.content.data()), v.content.size()});
        at = v.at;
    }
    parts_.push_back({json_.text.data() + at, json_.text.size() - at});
}

int JsonLine::writeTo(int fd) {
    for (std::size_t first = 0; first < parts_.size();) {
        if (parts_[first].iov_len == 0) {
            ++first;
            continue;
        }
        // writev takes at most IOV_MAX parts per call, so a long list goes out in batches.
        int count = static_cast<int>(std::min<std::size_t>(parts_.size() - first, IOV_MAX));
        ssize_t n = ::writev(fd, parts_.data() + first, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        // Step past what was written, which may end inside a part.
        for (auto written = static_cast<std::size_t>(n); written > 0;) {
            std::size_t step = std::min(written, parts_[first].iov_len);
            parts_[first].iov_base = static_cast<char*>(parts_[first].iov_base) + step;
            parts_[first].iov_len -= step;
            written -= step;
            if (parts_[first].iov_len == 0) ++first;
        }
    }
    return 0;
}

}  // namespace vlm::foundation
