// Global-setting requests from the JavaScript side, arriving on the window manager's module
// queue: validate, store, bring the check marks up to date on the main thread, announce.
#include <cmath>

#include "platform/dispatch/main_queue.h"
#include "platform/foundation/string_trimming.h"
#include "platform/foundation/user_defaults.h"
#include "shell/app_delegate.h"
#include "shell/check_mark.h"
#include "vocabulary/desktop_vocabulary.h"

namespace vlm::shell {

namespace {

using foundation::Dictionary;
using foundation::Value;

// Posts with no sender object; userInfo is wrapped as a single Value.
void post(const char* name, Dictionary userInfo) {
    foundation::NotificationCenter::defaultCenter().post(name, nullptr, Value(std::move(userInfo)));
}

}  // namespace

// On the main thread the work runs before this returns; elsewhere the block holds a strong
// pointer, so the delegate stays alive until the work runs.
void AppDelegate::performOnMainThread(std::function<void(AppDelegate&)> work) {
    auto& main = dispatch::MainQueue::shared();
    if (main.isMainThread()) {
        work(*this);
        return;
    }
    main.async([self = self<AppDelegate>(), work = std::move(work)] { work(*self); });
}

void AppDelegate::handleDesktopGlobalSettingRequested(const foundation::Notification& notification) {
    // Requests with no userInfo, a key that is not text, an unknown key or an unusable value are
    // all dropped silently, with nothing stored or posted.
    if (!notification.userInfo) return;
    const Value& keyValue = (*notification.userInfo)["key"];
    if (!keyValue.isString()) return;
    const std::string& key = keyValue.asString();
    const Value& value = (*notification.userInfo)["value"];
    auto& store = foundation::UserDefaults::standard();

    // Check marks are main-thread state and may be updated after the post below. They take
    // the stored values as they stand when the update runs, so a menu choice made meanwhile
    // on the main thread is not overwritten by an older request.
    auto refreshMarkdownDisplayMenuState = [](AppDelegate& d) {
        d.updateMarkdownDisplayMenuStateWithBaseFontSize(d.loadMarkdownBaseFontSizePreference(),
                                                         d.loadMarkdownHeaderSizePreference());
    };

    if (key == "baseFontSize") {
        auto size = value.integerReading();
        // The range is inclusive: 14 through 17 are stored, while 13 or 18 end the request.
        if (!size || *size < 14 || *size > 17) return;
        saveMarkdownBaseFontSizePreference(*size);
        performOnMainThread(refreshMarkdownDisplayMenuState);
        // Announces the requested size, which the check above has already proven allowed.
        post(vocabulary::kMarkdownBaseFontSizeDidChange, {{"baseFontSize", *size}});
    } else if (key == "headerSize") {
        if (!value.isString()) return;
        const std::string& size = value.asString();
        // Only these two texts are accepted; any other text ends the request.
        if (size != "normal" && size != "small") return;
        saveMarkdownHeaderSizePreference(size);
        performOnMainThread(refreshMarkdownDisplayMenuState);
        post(vocabulary::kMarkdownHeaderSizeDidChange, {{"headerSize", size}});
    } else if (key == "recentSessionsWindow") {
        if (!value.isString()) return;
        // The saver may refuse a value, so the post reads it back and announces what is actually
        // stored, which may be the previous value or the default.
        saveRecentSessionsWindowPreference(value.asString());
        post(vocabulary::kRecentSessionsWindowDidChange, {{"recentSessionsWindow", loadRecentSessionsWindowPreference()}});
    } else if (key == "sessionDoubleClickAction") {
        if (!value.isString()) return;
        saveSessionDoubleClickActionPreference(value.asString());
        post(vocabulary::kSessionDoubleClickActionDidChange,
             {{"sessionDoubleClickAction", loadSessionDoubleClickActionPreference()}});
    } else if (key == "sessionsFollowActiveTabEnabled") {
        auto enabled = value.boolReading();
        // This tests whether a boolean was read at all, not its value, so false still gets saved
        // and posted.
        if (!enabled) return;
        saveSessionsFollowActiveTabEnabledPreference(*enabled);
        performOnMainThread([](AppDelegate& d) {
            if (d.sessionsFollowActiveTabMenuItem)
                d.sessionsFollowActiveTabMenuItem->setState(
                    checkMarkState(d.loadSessionsFollowActiveTabEnabledPreference()));
        });
        post(vocabulary::kSessionsFollowActiveTabDidChange, {{"enabled", *enabled}});
    } else if (key == "switchConnectionWithActiveTabEnabled") {
        auto enabled = value.boolReading();
        if (!enabled) return;
        saveSwitchConnectionWithActiveTabEnabledPreference(*enabled);
        performOnMainThread([](AppDelegate& d) {
            if (d.switchConnectionWithActiveTabMenuItem)
                d.switchConnectionWithActiveTabMenuItem->setState(
                    checkMarkState(d.loadSwitchConnectionWithActiveTabEnabledPreference()));
        });
        post(vocabulary::kSwitchConnectionWithActiveTabDidChange, {{"enabled", *enabled}});
    } else if (key == "timeTrackingEnabled") {
        auto enabled = value.boolReading();
        if (!enabled) return;
        // Written straight to the store; no menu item mirrors this setting.
        store.setBool(vocabulary::kTimeTrackingEnabledKey, *enabled);
        post(vocabulary::kTimeTrackingEnabledDidChange, {{"enabled", *enabled}});
    } else if (key == "timeTrackingPluginId") {
        if (!value.isString()) return;
        // Whitespace around the id is trimmed; text that is empty after trimming, such as "  ",
        // stores the default id.
        std::string pluginId = foundation::trimmingWhitespaceAndNewlines(value.asString());
        if (pluginId.empty()) pluginId = vocabulary::kDefaultTimeTrackingPluginId;
        store.setObject(vocabulary::kTimeTrackingPluginIdKey, Value(pluginId));
        post(vocabulary::kTimeTrackingPluginIdDidChange, {{"pluginId", pluginId}});
    } else if (key == "timeTrackingInactivitySeconds") {
        auto seconds = value.doubleReading();
        if (!seconds) return;
        // Zero, negative, infinite and NaN values store the default, while 90.5 is stored as
        // given; the post announces the stored number.
        double stored = std::isfinite(*seconds) && *seconds > 0 ? *seconds : vocabulary::kDefaultTimeTrackingInactivitySeconds;
        store.setDouble(vocabulary::kTimeTrackingInactivitySecondsKey, stored);
        post(vocabulary::kTimeTrackingInactivitySecondsDidChange, {{"seconds", stored}});
    }
}

}  // namespace vlm::shell
