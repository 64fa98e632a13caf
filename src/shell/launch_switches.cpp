/*
 * Decides which harness, if any, a launch runs. The table pairs each switch with its environment
 * variable, its launch argument and its root module name. resolve turns each switch on from either
 * source, and rootModuleName picks one module by a fixed precedence. The table's order must follow
 * the HarnessSwitch enum, because rootModuleName indexes the table by the enum's value.
 */
#include "shell/launch_switches.h"

#include <algorithm>

#include <unicode/unistr.h>

#include "platform/foundation/process_info.h"

namespace vlm::shell {

bool isEnvironmentFlagEnabled(const std::string& name) {
    auto value = foundation::ProcessInfo::environmentValue(name);
    if (!value) return false;
    std::string lowered;
    // ICU lowercases the full Unicode text, and nothing is trimmed. So "Yes" is on, while " 1" and
    // "1\n" are off.
    icu::UnicodeString::fromUTF8(*value).toLower().toUTF8String(lowered);
    return lowered == "1" || lowered == "true" || lowered == "yes";
}

bool hasLaunchArgument(const std::string& argument) {
    const auto& args = foundation::ProcessInfo::arguments();
    // Only a whole element counts, so "--scroll-test-harness=1" does not match
    // "--scroll-test-harness".
    return std::find(args.begin(), args.end(), argument) != args.end();
}

const std::array<HarnessSwitchInfo, kHarnessSwitchCount>& harnessSwitchTable() {
    // Entry i must describe enumerator i. A swapped pair would make rootModuleName return another
    // switch's module name.
    static const std::array<HarnessSwitchInfo, kHarnessSwitchCount> table = {{
        {HarnessSwitch::ScrollTest, "VLM_ENABLE_SCROLL_TEST_HARNESS", "--scroll-test-harness", "ProgressiveScrollHarness"},
        {HarnessSwitch::TranscriptScrollPersistence, "VLM_ENABLE_TRANSCRIPT_SCROLL_PERSISTENCE_HARNESS",
         "--transcript-scroll-persistence-harness", "TranscriptScrollPersistenceHarness"},
        {HarnessSwitch::TranscriptRangeNavigation, "VLM_ENABLE_TRANSCRIPT_RANGE_NAVIGATION_HARNESS",
         "--transcript-range-navigation-harness", "DesktopTranscriptRangeNavigationHarness"},
        {HarnessSwitch::SessionFiltersPopover, "VLM_ENABLE_SESSION_FILTERS_POPOVER_HARNESS",
         "--session-filters-popover-harness", "SessionFiltersPopoverHarness"},
        {HarnessSwitch::NotificationRail, "VLM_ENABLE_NOTIFICATION_RAIL_HARNESS", "--notification-rail-harness",
         "DesktopNotificationRailHarness"},
        {HarnessSwitch::MarkdownGeometry, "VLM_ENABLE_MARKDOWN_GEOMETRY_HARNESS", "--markdown-geometry-harness",
         "DesktopMarkdownGeometryHarness"},
        {HarnessSwitch::ConnectionsPanel, "VLM_ENABLE_CONNECTIONS_PANEL_HARNESS", "--connections-panel-harness",
         "DesktopConnectionsPanelHarness"},
        {HarnessSwitch::ActionDisplay, "VLM_ENABLE_ACTION_DISPLAY_HARNESS", "--action-display-harness",
         "DesktopActionDisplayHarness"},
        {HarnessSwitch::DesktopWorkspace, "VLM_ENABLE_DESKTOP_WORKSPACE_HARNESS", "--desktop-workspace-harness",
         "DesktopWorkspaceHarness"},
        {HarnessSwitch::RichSessionUi, "VLM_ENABLE_RICH_SESSION_UI_HARNESS", "--rich-session-ui-harness",
         "DesktopRichSessionUiHarness"},
    }};
    return table;
}

HarnessSwitches HarnessSwitches::resolve() {
    HarnessSwitches switches;
    for (const auto& info : harnessSwitchTable())
        switches.set(info.which, isEnvironmentFlagEnabled(info.environmentVariable) || hasLaunchArgument(info.launchArgument));
    return switches;
}

bool HarnessSwitches::isHarnessRun() const { return std::any_of(on_.begin(), on_.end(), [](bool b) { return b; }); }

std::string HarnessSwitches::rootModuleName() const {
    // Precedence differs from table order: ActionDisplay wins over all others and ScrollTest comes
    // last. With ScrollTest and MarkdownGeometry both on, the result is
    // "DesktopMarkdownGeometryHarness".
    static constexpr HarnessSwitch kPrecedence[] = {
        HarnessSwitch::ActionDisplay,        HarnessSwitch::RichSessionUi,         HarnessSwitch::DesktopWorkspace,
        HarnessSwitch::ConnectionsPanel,     HarnessSwitch::MarkdownGeometry,      HarnessSwitch::TranscriptRangeNavigation,
        HarnessSwitch::NotificationRail,     HarnessSwitch::SessionFiltersPopover, HarnessSwitch::TranscriptScrollPersistence,
        HarnessSwitch::ScrollTest,
    };
    for (auto which : kPrecedence)
        if (isOn(which)) return harnessSwitchTable()[static_cast<std::size_t>(which)].rootModuleName;
    return kDefaultRootModuleName;
}

}  // namespace vlm::shell
