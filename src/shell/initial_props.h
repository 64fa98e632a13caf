#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/value.h"
#include "shell/launch_switches.h"

namespace vlm::shell {

// The seven preference values the launch hands to the main root component.
struct LaunchPreferences {
    std::string tabStripStyle;
    bool sessionsFollowActiveTabEnabled = true;
    bool switchConnectionWithActiveTabEnabled = false;
    std::int64_t markdownBaseFontSize = 15;
    std::string markdownHeaderSize;
    std::string recentSessionsWindow;
    std::string sessionDoubleClickAction;
};

// The 17 entries of the main root component's initial properties, in order, plus
// "humanTimeNativeFixture" when the launch asks for it and the fixture is a JSON object.
foundation::Dictionary buildInitialProps(const HarnessSwitches& switches, const LaunchPreferences& preferences);

}  // namespace vlm::shell
