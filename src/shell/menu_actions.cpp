// What the shell's menu items do: store the preference, move the check marks, announce it.
#include "platform/appkit/menu.h"
#include "shell/app_delegate.h"
#include "shell/check_mark.h"
#include "vocabulary/desktop_vocabulary.h"

namespace vlm::shell {

namespace {

using foundation::Dictionary;
using foundation::NotificationCenter;

// Every shell notification is posted with no object; userInfo is omitted when not given.
void post(const char* name, std::optional<foundation::Value> userInfo = std::nullopt) {
    NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

// A sender that is not a menu item, including null, yields the null value, which fails every later
// type check, so the action does nothing.
const foundation::Value& representedObjectOf(const foundation::ObjectPtr& sender) {
    auto item = std::dynamic_pointer_cast<appkit::MenuItem>(sender);
    return item ? item->representedObject() : foundation::nullValue();
}

}  // namespace

void AppDelegate::selectToolbarTabs(const foundation::ObjectPtr&) { applyTabStripStyle("toolbarTabs"); }
void AppDelegate::selectCodeTabs(const foundation::ObjectPtr&) { applyTabStripStyle("codeTabs"); }
void AppDelegate::selectUnderlineTabs(const foundation::ObjectPtr&) { applyTabStripStyle("underlineTabs"); }
void AppDelegate::selectRoundedPills(const foundation::ObjectPtr&) { applyTabStripStyle("roundedPills"); }

// The store is written before the check marks move and the notification goes out, so observers
// that read the store see the new style.
void AppDelegate::applyTabStripStyle(const std::string& style) {
    saveTabStripStylePreference(style);
    updateTabStripStyleMenuState(style);
    post(vocabulary::kTabStripStyleDidChange, Dictionary{{"style", style}});
}

void AppDelegate::selectMarkdownBaseFontSize(const foundation::ObjectPtr& sender) {
    auto size = representedObjectOf(sender).integerReading();
    // Only 14 through 17 are accepted, matching the Font Size items. A represented 18, or a
    // non-integer, returns with nothing changed.
    if (!size || *size < 14 || *size > 17) return;
    saveMarkdownBaseFontSizePreference(*size);
    // The header size is read back from the store so its check marks stay on the saved choice.
    updateMarkdownDisplayMenuStateWithBaseFontSize(*size, loadMarkdownHeaderSizePreference());
    post(vocabulary::kMarkdownBaseFontSizeDidChange, Dictionary{{"baseFontSize", *size}});
}

void AppDelegate::selectMarkdownHeaderSize(const foundation::ObjectPtr& sender) {
    const auto& represented = representedObjectOf(sender);
    if (!represented.isString()) return;
    const std::string& size = represented.asString();
    // Only the two values the Markdown Headers items carry are accepted.
    if (size != "normal" && size != "small") return;
    saveMarkdownHeaderSizePreference(size);
    updateMarkdownDisplayMenuStateWithBaseFontSize(loadMarkdownBaseFontSizePreference(), size);
    post(vocabulary::kMarkdownHeaderSizeDidChange, Dictionary{{"headerSize", size}});
}

void AppDelegate::toggleSessionsFollowActiveTab(const foundation::ObjectPtr&) {
    // From the store, not the check mark: a request may have changed it meanwhile.
    bool enabled = !loadSessionsFollowActiveTabEnabledPreference();
    saveSessionsFollowActiveTabEnabledPreference(enabled);
    // The check mark moves only if the item was installed. The store and the notification change
    // regardless.
    if (sessionsFollowActiveTabMenuItem) sessionsFollowActiveTabMenuItem->setState(checkMarkState(enabled));
    post(vocabulary::kSessionsFollowActiveTabDidChange, Dictionary{{"enabled", enabled}});
}

void AppDelegate::toggleSwitchConnectionWithActiveTab(const foundation::ObjectPtr&) {
    // This is the same flow as toggleSessionsFollowActiveTab: read the stored value, invert it,
    // save it, then update the check mark.
    bool enabled = !loadSwitchConnectionWithActiveTabEnabledPreference();
    saveSwitchConnectionWithActiveTabEnabledPreference(enabled);
    if (switchConnectionWithActiveTabMenuItem) switchConnectionWithActiveTabMenuItem->setState(checkMarkState(enabled));
    post(vocabulary::kSwitchConnectionWithActiveTabDidChange, Dictionary{{"enabled", enabled}});
}

// These three actions only announce the request and keep no state.
void AppDelegate::openGlobalSettings(const foundation::ObjectPtr&) { post(vocabulary::kOpenGlobalSettings); }
void AppDelegate::clearStoredSessionCaches(const foundation::ObjectPtr&) { post(vocabulary::kClearStoredSessionCaches); }
void AppDelegate::openNotificationTesting(const foundation::ObjectPtr&) { post(vocabulary::kOpenNotificationTesting); }

}  // namespace vlm::shell
