// Loaders and savers of the seven preferences the shell owns.
#include <algorithm>
#include <initializer_list>

#include "platform/foundation/user_defaults.h"
#include "shell/app_delegate.h"
#include "vocabulary/desktop_vocabulary.h"

namespace vlm::shell {

namespace {

using foundation::UserDefaults;
namespace vocab = vocabulary;

// True when value matches one of the allowed strings by content, since std::string == const char*
// compares text and not pointers; an empty list allows nothing.
bool isOneOf(const std::string& value, std::initializer_list<const char*> allowed) {
    return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return value == a; });
}

// Returns the stored string only when it is one of the allowed values; a missing value or an
// unknown string gives the fallback, so callers see only a value from the list.
std::string loadText(const char* key, std::initializer_list<const char*> allowed, const char* fallback) {
    auto stored = UserDefaults::standard().stringForKey(key);
    return stored && isOneOf(*stored, allowed) ? *stored : fallback;
}

// Values outside the list are dropped without notice and the stored value stays as it was, so the
// next load still returns the last valid choice or the fallback.
void saveText(const char* key, const std::string& value, std::initializer_list<const char*> allowed) {
    if (isOneOf(value, allowed)) UserDefaults::standard().setObject(key, foundation::Value(value));
}

// Allowed values for each text preference; each loader's fallback (toolbarTabs, normal, 3d,
// preview) is an entry of its own list.
constexpr std::initializer_list<const char*> kTabStripStyles = {"toolbarTabs", "codeTabs", "underlineTabs",
                                                                 "roundedPills"};
constexpr std::initializer_list<const char*> kHeaderSizes = {"normal", "small"};
constexpr std::initializer_list<const char*> kRecentSessionsWindows = {"24h", "3d", "1w"};
constexpr std::initializer_list<const char*> kDoubleClickActions = {"preview", "open"};

}  // namespace

std::string AppDelegate::loadTabStripStylePreference() const {
    return loadText(vocab::kTabStripStyleKey, kTabStripStyles, "toolbarTabs");
}
void AppDelegate::saveTabStripStylePreference(const std::string& style) const {
    saveText(vocab::kTabStripStyleKey, style, kTabStripStyles);
}

bool AppDelegate::loadSessionsFollowActiveTabEnabledPreference() const {
    // objectForKey is checked first, so an absent key gives true rather than whatever boolForKey
    // returns for a missing key.
    if (!UserDefaults::standard().objectForKey(vocab::kSessionsFollowActiveTabEnabledKey)) return true;
    return UserDefaults::standard().boolForKey(vocab::kSessionsFollowActiveTabEnabledKey);
}
void AppDelegate::saveSessionsFollowActiveTabEnabledPreference(bool enabled) const {
    UserDefaults::standard().setBool(vocab::kSessionsFollowActiveTabEnabledKey, enabled);
}

bool AppDelegate::loadSwitchConnectionWithActiveTabEnabledPreference() const {
    // Same pattern, but with false when nothing is stored.
    if (!UserDefaults::standard().objectForKey(vocab::kSwitchConnectionWithActiveTabEnabledKey)) return false;
    return UserDefaults::standard().boolForKey(vocab::kSwitchConnectionWithActiveTabEnabledKey);
}
void AppDelegate::saveSwitchConnectionWithActiveTabEnabledPreference(bool enabled) const {
    UserDefaults::standard().setBool(vocab::kSwitchConnectionWithActiveTabEnabledKey, enabled);
}

std::int64_t AppDelegate::loadMarkdownBaseFontSizePreference() const {
    auto& store = UserDefaults::standard();
    std::int64_t size = store.integerForKey(vocab::kMarkdownBaseFontSizeKey);
    // Sizes 14 to 17 are returned as stored, with no write.
    if (size >= 14 && size <= 17) return size;
    // Sizes of an earlier scale move to the nearest size of the current one, once.
    if (size == 13) {
        // The migrated size is written back, so the next load takes the first path: a stored 13
        // becomes 14 both on disk and in the result.
        store.setInteger(vocab::kMarkdownBaseFontSizeKey, 14);
        return 14;
    }
    if (size == 19) {
        store.setInteger(vocab::kMarkdownBaseFontSizeKey, 17);
        return 17;
    }
    // Any other value, such as 18 or 12, gives 15 and is not written back, so it is checked again
    // on every load.
    return 15;
}
void AppDelegate::saveMarkdownBaseFontSizePreference(std::int64_t size) const {
    // Out-of-range sizes are ignored rather than clamped, so saving 18 keeps the size stored
    // before.
    if (size >= 14 && size <= 17) UserDefaults::standard().setInteger(vocab::kMarkdownBaseFontSizeKey, size);
}

std::string AppDelegate::loadMarkdownHeaderSizePreference() const {
    return loadText(vocab::kMarkdownHeaderSizeKey, kHeaderSizes, "normal");
}
void AppDelegate::saveMarkdownHeaderSizePreference(const std::string& size) const {
    saveText(vocab::kMarkdownHeaderSizeKey, size, kHeaderSizes);
}

std::string AppDelegate::loadRecentSessionsWindowPreference() const {
    // The fallback of 3d is the middle entry of the allowed windows.
    return loadText(vocab::kRecentSessionsWindowKey, kRecentSessionsWindows, "3d");
}
void AppDelegate::saveRecentSessionsWindowPreference(const std::string& window) const {
    saveText(vocab::kRecentSessionsWindowKey, window, kRecentSessionsWindows);
}

std::string AppDelegate::loadSessionDoubleClickActionPreference() const {
    return loadText(vocab::kSessionDoubleClickActionKey, kDoubleClickActions, "preview");
}
void AppDelegate::saveSessionDoubleClickActionPreference(const std::string& action) const {
    saveText(vocab::kSessionDoubleClickActionKey, action, kDoubleClickActions);
}

}  // namespace vlm::shell
