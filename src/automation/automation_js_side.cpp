/*
 * Plays the JavaScript side for an automation driver: each call the host makes to that side
 * becomes one dictionary written straight to the output, its "event" key naming the call and its
 * other keys carrying the arguments.
 */
#include "automation/automation_js_side.h"

#include "automation/output.h"

namespace vlm::automation {

using foundation::Dictionary;

// These run on the JavaScript queue, so they write at once, in order.
void AutomationJsSide::moduleEvent(const std::string& module, const std::string& name, const foundation::Value& body) {
    Output::writeNow(Dictionary{{"event", "js.event"}, {"module", module}, {"name", name}, {"body", body}});
}

void AutomationJsSide::viewEvent(std::int64_t tag, const std::string& name, const foundation::Value& body) {
    Output::writeNow(Dictionary{{"event", "js.viewEvent"}, {"tag", tag}, {"name", name}, {"body", body}});
}

void AutomationJsSide::runApplication(std::int64_t rootTag, const std::string& moduleName,
                                      const foundation::Value& props) {
    // The props go out under the key "initialProps", not "props", so that is the key a driver
    // reads.
    Output::writeNow(Dictionary{{"event", "js.runApplication"},
                                {"rootTag", rootTag},
                                {"moduleName", moduleName},
                                {"initialProps", props}});
}

void AutomationJsSide::stopApplication(std::int64_t rootTag) {
    // Only the root tag is sent here, with no module name.
    Output::writeNow(Dictionary{{"event", "js.stopApplication"}, {"rootTag", rootTag}});
}

}  // namespace vlm::automation
