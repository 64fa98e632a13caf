// The JavaScript side's calls: listening to module events and calling module methods.
#include "automation/host_access.h"
#include "automation/op_registry.h"

namespace vlm::automation {

using foundation::Dictionary;
using foundation::Value;

namespace {

// The reply is not sent here: it is left to the callback handed to addListener. A false return
// from addListener is the only case this function itself turns into an error.
void listen(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto module = requireString(params, "module");
    requireString(params, "event");
    if (!requireBridge().addListener(module, requireString(params, "event"), [reply] { reply->ok(); }))
        throw OpError("not_found", "no event-emitting module " + module);
}

void unlisten(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto module = requireString(params, "module");
    requireString(params, "event");
    if (!requireBridge().removeListeners(module, 1, [reply] { reply->ok(); }))
        throw OpError("not_found", "no event-emitting module " + module);
}

void call(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto module = requireString(params, "module");
    auto method = requireString(params, "method");
    foundation::Array args;
    // Absent or null args count as no arguments. Any other value must be an array, or requireArray
    // rejects the request.
    if (const Value* a = params.find("args"); a && !a->isNull()) args = requireArray(params, "args");
    auto& bridge = requireBridge();
    // Asked before the call so that, once callMethod returns without error, it is known whether
    // this request may give up its place in the sequence.
    bool promise = bridge.isPromiseMethod(module, method);
    // The first callback answers a plain method with an empty ok. The second answers a promise
    // method with {"resolved": value} or {"rejected": {code, message}}. A rejected promise is
    // still an ok reply to the driver, not an op error.
    auto error = bridge.callMethod(
        module, method, args, [reply] { reply->ok(); },
        [reply](const react::PromiseOutcome& outcome) {
            if (outcome.resolved)
                reply->ok(Dictionary{{"resolved", outcome.value}});
            else
                reply->ok(Dictionary{{"rejected", Dictionary{{"code", outcome.rejection.code},
                                                             {"message", outcome.rejection.message}}}});
        });
    if (error == react::Bridge::CallError::NoSuchModule) throw OpError("not_found", "no module " + module);
    if (error == react::Bridge::CallError::NoSuchMethod)
        throw OpError("not_found", "module " + module + " has no method " + method);
    // A promise may take long (a panel waiting for the user): serve later requests meanwhile.
    if (promise) reply->releaseSequence();
}

}  // namespace

// Each line registers a handler under the op name the driver sends.
VLM_AUTOMATION_OP(JsListen, "js.listen", listen);
VLM_AUTOMATION_OP(JsUnlisten, "js.unlisten", unlisten);
VLM_AUTOMATION_OP(JsCall, "js.call", call);

}  // namespace vlm::automation
