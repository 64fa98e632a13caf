#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/foundation/value.h"

namespace vlm::automation {

// The one response owed to a request. It may be given from any thread, later than the
// handler's return; it is written in order with the host's other messages.
class Reply {
public:
    virtual ~Reply() = default;
    virtual void ok(foundation::Value result = {}) = 0;
    virtual void error(const std::string& code, const std::string& message) = 0;
    // For requests whose response waits on something slow (a promise): later requests are
    // served meanwhile instead of waiting for this response.
    virtual void releaseSequence() = 0;
};

// Thrown by a handler for a bad request ("bad_request", "not_found", "not_enabled",
// "not_allowed"); the channel answers it as an error.
class OpError : public std::runtime_error {
public:
    OpError(std::string code, const std::string& message) : std::runtime_error(message), code_(std::move(code)) {}
    const std::string& code() const { return code_; }

private:
    std::string code_;
};

// A handler runs on the main thread, one request at a time, with the request's parameters
// (the whole request object). It answers through the reply, now or later.
using OpHandler = std::function<void(const foundation::Dictionary& params, const std::shared_ptr<Reply>& reply)>;

class OpRegistry {
public:
    static bool add(const std::string& op, OpHandler handler);
    static const OpHandler* find(const std::string& op);
};

// Parameter readers that throw OpError("bad_request") for a missing or mistyped value. An
// integer is a JSON integer or a whole number inside the 64-bit range; anything else is refused,
// never wrapped or cut.
const foundation::Value& requireParam(const foundation::Dictionary& params, const std::string& key);
std::int64_t requireInt(const foundation::Dictionary& params, const std::string& key);
double requireNumber(const foundation::Dictionary& params, const std::string& key);
std::string requireString(const foundation::Dictionary& params, const std::string& key);
const foundation::Array& requireArray(const foundation::Dictionary& params, const std::string& key);
const foundation::Dictionary& requireDict(const foundation::Dictionary& params, const std::string& key);
// An optional parameter: the default when absent or null; bad_request when mistyped.
std::int64_t optionalInt(const foundation::Dictionary& params, const std::string& key, std::int64_t fallback);
// An optional integer brought into [min, max]: any whole number, however far out, is taken.
std::int64_t optionalClampedInt(const foundation::Dictionary& params, const std::string& key, std::int64_t fallback,
                                std::int64_t min, std::int64_t max);
double optionalNumber(const foundation::Dictionary& params, const std::string& key, double fallback);

}  // namespace vlm::automation

#define VLM_AUTOMATION_OP(Name, op, handler) \
    static const bool vlmAutomationOp_##Name [[maybe_unused]] = ::vlm::automation::OpRegistry::add(op, handler)
