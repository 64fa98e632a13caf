#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace vlm::react {

struct PromiseRejection {
    std::string code;
    std::string message;
    std::optional<foundation::Value> error;  // the underlying platform error, when there is one
};

struct PromiseOutcome {
    bool resolved = false;
    foundation::Value value;     // when resolved
    PromiseRejection rejection;  // when rejected
};

// The resolve and reject pair of a promise method. It settles once: later calls are
// ignored. The outcome is handed to the JavaScript queue by the bridge.
class Promise {
public:
    explicit Promise(std::function<void(PromiseOutcome)> settle) : settle_(std::move(settle)) {}

    void resolve(foundation::Value value) {
        if (settled_.exchange(true)) return;
        settle_(PromiseOutcome{true, std::move(value), {}});
    }
    void reject(std::string code, std::string message, std::optional<foundation::Value> error = std::nullopt) {
        if (settled_.exchange(true)) return;
        settle_(PromiseOutcome{false, {}, PromiseRejection{std::move(code), std::move(message), std::move(error)}});
    }
    bool isSettled() const { return settled_.load(); }

private:
    std::function<void(PromiseOutcome)> settle_;
    std::atomic<bool> settled_{false};
};

}  // namespace vlm::react
