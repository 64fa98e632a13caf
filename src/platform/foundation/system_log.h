#pragma once

#include <functional>
#include <string>

namespace vlm::foundation {

// The system log: each line goes to standard error and to every sink (the automation
// channel forwards lines as messages). Safe from any thread.
class SystemLog {
public:
    using Sink = std::function<void(const std::string& line)>;
    static void write(const std::string& line);
    // Returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
    // Standard error can be silenced (the automation channel keeps it for diagnostics).
    static void setEchoToStandardError(bool echo);
};

// An object identity as a log line prints it ("0x0" for none).
std::string formatAddress(const void* address);

}  // namespace vlm::foundation
