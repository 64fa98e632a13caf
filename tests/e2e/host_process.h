#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/foundation/value.h"

namespace vlm::foundation {
// Failures show values as JSON. Declared here, where every end-to-end test sees it, so that all
// of them print values the same way.
inline void PrintTo(const Value& value, std::ostream* os) { *os << toJson(value); }
}  // namespace vlm::foundation

namespace vlm::e2e {

// The real host binary with its automation channel, driven over pipes.
class HostProcess {
public:
    // Starts velmora-desktop --automation with extra arguments and environment variables
    // (a variable mapped to nothing is removed), in a fresh preferences folder unless the
    // environment names one.
    HostProcess(std::vector<std::string> arguments = {}, std::map<std::string, std::optional<std::string>> env = {});
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // Sends a raw line.
    void sendLine(const std::string& line);
    // Sends a request and returns its response; messages that arrive before it are kept.
    // Throws when no answer comes within the timeout.
    foundation::Value request(const std::string& op, foundation::Dictionary params = {},
                              std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The next message matching the predicate, from what was kept or what arrives.
    foundation::Value waitFor(const std::string& event, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Every message received so far (kept ones included), in order.
    const std::vector<foundation::Value>& received() const { return received_; }
    // Closes standard input and waits for the exit status.
    int closeAndWait();
    // Stops reading the host's output, as a driver that goes away does.
    void closeOutput();
    // Waits for the host to end by itself: its exit status, or 128 + the number of the signal
    // that ended it; -1 (and the host is killed) when it still runs after the timeout.
    int waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    const std::string& configDir() const { return configDir_; }

private:
    std::optional<foundation::Value> readMessage(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
    std::size_t scanned_ = 0;  // bytes of buffer_ known to hold no line end
    std::vector<foundation::Value> received_;
    std::size_t consumed_ = 0;  // messages already matched by waitFor or request
    std::vector<bool> taken_;
    std::int64_t nextId_ = 1;
    std::string configDir_;
    bool ownsConfigDir_ = false;
};

}  // namespace vlm::e2e
