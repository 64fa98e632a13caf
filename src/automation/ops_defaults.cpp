// The application's preferences store, read and written as the host itself does.
#include "automation/op_registry.h"
#include "platform/foundation/user_defaults.h"

namespace vlm::automation {

namespace {

void read(const foundation::Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto value = foundation::UserDefaults::standard().objectForKey(requireString(params, "key"));
    reply->ok(value.value_or(foundation::Value()));
}

void write(const foundation::Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto key = requireString(params, "key");
    foundation::UserDefaults::standard().setObject(key, requireParam(params, "value"));
    reply->ok();
}

}  // namespace

VLM_AUTOMATION_OP(DefaultsRead, "defaults.read", read);
VLM_AUTOMATION_OP(DefaultsWrite, "defaults.write", write);

}  // namespace vlm::automation
