#pragma once

#include <functional>

#include "platform/foundation/value.h"

namespace vlm::automation {

// Writes one message per line on standard output. Messages are handed to the JavaScript
// queue when the host has one, so that they appear in the order things happened there.
class Output {
public:
    // `afterWritten`, when given, runs once the line is written (on the JavaScript queue).
    static void send(const foundation::Value& message, std::function<void()> afterWritten = nullptr);
    // Writes now, on the calling thread (already on the JavaScript queue, or before launch).
    static void writeNow(const foundation::Value& message);
    // Runs once, on the writing thread, when a write finds that standard output's reader has
    // gone.
    static void setReaderGoneHandler(std::function<void()> handler);
};

}  // namespace vlm::automation
