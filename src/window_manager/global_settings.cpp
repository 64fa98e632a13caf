// The desktop global settings as the JavaScript side reads and changes them.

#include <cmath>
#include <initializer_list>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "vocabulary/desktop_vocabulary.h"
#include "window_manager/desktop_window_manager.h"

namespace vlm::window_manager {

using foundation::Dictionary;
using foundation::UserDefaults;
using foundation::Value;
namespace vocab = vlm::vocabulary;

namespace {

// The stored text when it is one of the allowed values, else the default.
std::string allowedText(const UserDefaults& store, const char* key, std::initializer_list<const char*> allowed,
                        const char* fallback) {
    // The stored text must match an allowed value exactly. A stored "Small" is rejected, so the
    // header size falls back to "normal".
    auto stored = store.stringForKey(key);
    if (stored)
        for (const char* value : allowed)
            if (*stored == value) return *stored;
    // Both an absent key and a disallowed value yield the fallback.
    return fallback;
}

}  // namespace

void DesktopWindowManager::getDesktopGlobalSettings(const std::shared_ptr<react::Promise>& promise) {
    const auto& store = UserDefaults::standard();
    // Every reading is cleaned here and nothing is written back.
    std::int64_t fontSize = store.integerForKey(vocab::kMarkdownBaseFontSizeKey);
    // Only 14 through 17 inclusive are accepted. A stored 20 reads as 15, and so does an unset key
    // that reads as 0.
    if (fontSize < 14 || fontSize > 17) fontSize = 15;
    // Presence is checked first, so a missing key means true while an explicitly stored false
    // stays false.
    bool followsActiveTab = store.objectForKey(vocab::kSessionsFollowActiveTabEnabledKey)
                                ? store.boolForKey(vocab::kSessionsFollowActiveTabEnabledKey)
                                : true;
    auto pluginId = store.stringForKey(vocab::kTimeTrackingPluginIdKey);
    // An empty stored identifier counts as missing and gives the default plugin.
    if (!pluginId || pluginId->empty()) pluginId = vocab::kDefaultTimeTrackingPluginId;
    double inactivity = store.objectForKey(vocab::kTimeTrackingInactivitySecondsKey)
                            ? store.doubleForKey(vocab::kTimeTrackingInactivitySecondsKey)
                            : vocab::kDefaultTimeTrackingInactivitySeconds;
    // NaN, infinities, zero and negatives all collapse to the default. For example, a stored -5
    // reads as the default inactivity.
    if (!std::isfinite(inactivity) || inactivity <= 0) inactivity = vocab::kDefaultTimeTrackingInactivitySeconds;

    // The two boolean switches below take boolForKey's value with no default of their own. The
    // promise resolves synchronously on the calling queue.
    promise->resolve(Dictionary{
        {"baseFontSize", fontSize},
        {"headerSize", allowedText(store, vocab::kMarkdownHeaderSizeKey, {"normal", "small"}, "normal")},
        {"recentSessionsWindow", allowedText(store, vocab::kRecentSessionsWindowKey, {"24h", "3d", "1w"}, "3d")},
        {"sessionDoubleClickAction",
         allowedText(store, vocab::kSessionDoubleClickActionKey, {"preview", "open"}, "preview")},
        {"sessionsFollowActiveTabEnabled", followsActiveTab},
        {"switchConnectionWithActiveTabEnabled", store.boolForKey(vocab::kSwitchConnectionWithActiveTabEnabledKey)},
        {"timeTrackingEnabled", store.boolForKey(vocab::kTimeTrackingEnabledKey)},
        {"timeTrackingPluginId", *pluginId},
        {"timeTrackingInactivitySeconds", inactivity},
    });
}

// Nothing is answered to the caller, and a rejected request is simply dropped.
void DesktopWindowManager::setDesktopGlobalSetting(const Value& params) {
    const auto& key = params["key"];
    const auto& value = params["value"];
    // A null value can never be posted, so this path cannot clear a setting. Which keys are
    // meaningful is left to the receiver.
    if (!key.isString() || value.isNull()) return;
    // Carried out by the application delegate, synchronously on this queue; the change
    // comes back through the relay.
    foundation::NotificationCenter::defaultCenter().post(vocab::kDesktopGlobalSettingRequested, nullptr,
                                                         Dictionary{{"key", key}, {"value", value}});
}

}  // namespace vlm::window_manager
