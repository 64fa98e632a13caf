// A harness command goes out twice: as the command file under /tmp and as a notification.
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/process_info.h"
#include "shell/app_delegate.h"
#include "vocabulary/desktop_vocabulary.h"

namespace vlm::shell {

void AppDelegate::postProgressiveScrollHarnessCommand(const std::string& command) {
    // Read now, not at launch: a driver may start a new run in the same process.
    std::string runId = foundation::ProcessInfo::environmentValue("VLM_SCROLL_HARNESS_RUN_ID").value_or("");
    std::int64_t postedAtMs = foundation::currentTimeMillis();

    foundation::Dictionary file{{"command", command}, {"runId", runId}, {"postedAtMs", postedAtMs}};
    // The path is fixed and /tmp is shared: the write goes through a fresh exclusive temporary
    // file renamed over the destination, so no planted link is followed and readers never see
    // half a command. A failed write still lets the notification go out.
    foundation::writeFileAtomically(vocabulary::kProgressiveScrollHarnessCommandPath, foundation::toJson(file));

    foundation::NotificationCenter::defaultCenter().post(
        vocabulary::kProgressiveScrollHarnessCommand, nullptr,
        foundation::Dictionary{{"command", command}, {"postedAtMs", postedAtMs}});
}

}  // namespace vlm::shell
