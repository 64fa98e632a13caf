// The actions the delegate answers by name, as menu items and the Dock menu resolve them.
#include <map>
#include <string>

#include "shell/app_delegate.h"
#include "shell/harness_menus.h"

namespace vlm::shell {

namespace {

using Action = void (AppDelegate::*)(const foundation::ObjectPtr&);

// A static initialised on the first call and then shared; std::less<> lets find take the selector
// without building a new key.
const std::map<std::string, Action, std::less<>>& actionTable() {
    static const std::map<std::string, Action, std::less<>> table = {
        {"selectToolbarTabs", &AppDelegate::selectToolbarTabs},
        {"selectCodeTabs", &AppDelegate::selectCodeTabs},
        {"selectUnderlineTabs", &AppDelegate::selectUnderlineTabs},
        {"selectRoundedPills", &AppDelegate::selectRoundedPills},
        {"selectMarkdownBaseFontSize", &AppDelegate::selectMarkdownBaseFontSize},
        {"selectMarkdownHeaderSize", &AppDelegate::selectMarkdownHeaderSize},
        {"toggleSessionsFollowActiveTab", &AppDelegate::toggleSessionsFollowActiveTab},
        {"toggleSwitchConnectionWithActiveTab", &AppDelegate::toggleSwitchConnectionWithActiveTab},
        {"openGlobalSettings", &AppDelegate::openGlobalSettings},
        {"clearStoredSessionCaches", &AppDelegate::clearStoredSessionCaches},
        {"openNotificationTesting", &AppDelegate::openNotificationTesting},
        {"openNewMainWindow", &AppDelegate::openNewMainWindow},
    };
    return table;
}

}  // namespace

bool AppDelegate::respondsToSelector(const std::string& selector) const {
    // A name answers if the table, a harness menu item, or the base delegate knows it.
    return actionTable().contains(selector) || harnessMenuItemForAction(selector) != nullptr ||
           ReactAppDelegate::respondsToSelector(selector);
}

bool AppDelegate::performSelector(const std::string& selector, const foundation::ObjectPtr& sender) {
    // The table is checked first, then the harness items, then the base, so a name in the table
    // hides a harness or base action with the same name.
    if (auto it = actionTable().find(selector); it != actionTable().end()) {
        (this->*(it->second))(sender);
        return true;
    }
    // Every harness item issues its own command; the sender is not consulted.
    if (const auto* harness = harnessMenuItemForAction(selector)) {
        postProgressiveScrollHarnessCommand(harness->command);
        return true;
    }
    return ReactAppDelegate::performSelector(selector, sender);
}

}  // namespace vlm::shell
