/*
 * Builds the dictionary handed to the main root component at launch. It takes the seven preference
 * values from the caller and two switches from the resolved harness switches. The rest comes from
 * launch environment variables and arguments, read again on every call. An optional fixture
 * object, parsed from JSON, is added last.
 */
#include "shell/initial_props.h"

#include "platform/foundation/json.h"
#include "platform/foundation/process_info.h"

namespace vlm::shell {

namespace {
// The variable's text as found (untrimmed, even empty), or the default when absent.
std::string environmentOr(const std::string& name, const std::string& fallback) {
    // value_or falls back only when the variable is absent. A variable set to empty, such as
    // VLM_CONNECTIONS_HARNESS_COUNT=, yields "" rather than "0".
    return foundation::ProcessInfo::environmentValue(name).value_or(fallback);
}
}  // namespace

foundation::Dictionary buildInitialProps(const HarnessSwitches& switches, const LaunchPreferences& p) {
    foundation::Dictionary props;
    props.set("initialTabStripStyle", p.tabStripStyle);
    props.set("initialSessionsFollowActiveTabEnabled", p.sessionsFollowActiveTabEnabled);
    props.set("initialSwitchConnectionWithActiveTabEnabled", p.switchConnectionWithActiveTabEnabled);
    props.set("initialMarkdownBaseFontSize", p.markdownBaseFontSize);
    props.set("initialMarkdownHeaderSize", p.markdownHeaderSize);
    props.set("initialRecentSessionsWindow", p.recentSessionsWindow);
    props.set("initialSessionDoubleClickAction", p.sessionDoubleClickAction);
    props.set("enableScrollTestHarness", switches.isOn(HarnessSwitch::ScrollTest));
    props.set("enableMarkdownGeometryHarness", switches.isOn(HarnessSwitch::MarkdownGeometry));
    // The count goes in as the variable's text and is never parsed into a number here.
    props.set("connectionsHarnessCount", environmentOr("VLM_CONNECTIONS_HARNESS_COUNT", "0"));
    props.set("connectionsHarnessPreset", environmentOr("VLM_CONNECTIONS_HARNESS_PRESET", "default"));
    props.set("scrollHarnessRunId", environmentOr("VLM_SCROLL_HARNESS_RUN_ID", ""));
    // The same variable is read again for "progressiveScrollBackingList" below, so both keys
    // always carry the same text.
    props.set("scrollHarnessBackingList", environmentOr("VLM_PROGRESSIVE_SCROLL_BACKING_LIST", "scrollView"));
    props.set("scrollHarnessGrowOnly", isEnvironmentFlagEnabled("VLM_PROGRESSIVE_SCROLL_GROW_ONLY"));
    props.set("transcriptScrollListImplementation",
              environmentOr("VLM_TRANSCRIPT_SCROLL_LIST_IMPLEMENTATION", "scrollView"));
    props.set("progressiveScrollBackingList", environmentOr("VLM_PROGRESSIVE_SCROLL_BACKING_LIST", "scrollView"));
    // The flag is negated, so the entry is true unless the flag is on. For example, "TRUE" makes
    // it false.
    props.set("initialRestoreReady", !isEnvironmentFlagEnabled("VLM_TRANSCRIPT_SCROLL_RESTORE_READY_FALSE"));

    // The fixture is considered only with the exact argument. Text that does not parse, or parses
    // to something other than an object, leaves the key out without an error.
    if (hasLaunchArgument("--human-time-native-test")) {
        if (auto fixture = foundation::ProcessInfo::environmentValue("VLM_HUMAN_TIME_NATIVE_FIXTURE_JSON")) {
            auto parsed = foundation::parseJson(*fixture);
            if (parsed && parsed->isDict()) props.set("humanTimeNativeFixture", *parsed);
        }
    }
    return props;
}

}  // namespace vlm::shell
