#pragma once

#include <array>
#include <string>

namespace vlm::shell {

// A launch environment variable is on when its lower-cased value is "1", "true" or "yes".
bool isEnvironmentFlagEnabled(const std::string& name);
// One element of the argument list (the program path included) equals the text exactly.
bool hasLaunchArgument(const std::string& argument);

// The ten harness switches, in their table order.
enum class HarnessSwitch {
    ScrollTest,
    TranscriptScrollPersistence,
    TranscriptRangeNavigation,
    SessionFiltersPopover,
    NotificationRail,
    MarkdownGeometry,
    ConnectionsPanel,
    ActionDisplay,
    DesktopWorkspace,
    RichSessionUi,
};
inline constexpr std::size_t kHarnessSwitchCount = 10;

struct HarnessSwitchInfo {
    HarnessSwitch which;
    const char* environmentVariable;
    const char* launchArgument;
    const char* rootModuleName;
};
const std::array<HarnessSwitchInfo, kHarnessSwitchCount>& harnessSwitchTable();

class HarnessSwitches {
public:
    // Resolves every switch in table order: the variable first, the argument only when the
    // variable does not turn it on.
    static HarnessSwitches resolve();

    bool isOn(HarnessSwitch which) const { return on_[static_cast<std::size_t>(which)]; }
    void set(HarnessSwitch which, bool value) { on_[static_cast<std::size_t>(which)] = value; }
    bool isHarnessRun() const;
    // The root module name of the main windows: the first switch on in precedence order,
    // else "VelmoraControlDesktopRN".
    std::string rootModuleName() const;

private:
    std::array<bool, kHarnessSwitchCount> on_{};
};

inline constexpr const char* kDefaultRootModuleName = "VelmoraControlDesktopRN";

}  // namespace vlm::shell
