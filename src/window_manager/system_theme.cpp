/*
 * Describes the system theme for the JavaScript side as a dictionary. It holds the appearance,
 * read from the interface style in the user defaults, and eleven colours. Each colour is looked up
 * by its semantic name, or its fallback name when that fails, and formatted in the matching
 * appearance. getSystemTheme resolves a promise with the dictionary, and emitSystemThemeChanged
 * sends it as an event; both run on the main queue.
 */
#include "window_manager/system_theme.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/user_defaults.h"
#include "window_manager/desktop_window_manager.h"
#include "window_manager/events.h"

namespace vlm::window_manager {

namespace {

// key names the payload entry; named is tried first, and fallback is used when no colour has that
// name.
struct ThemeColor {
    const char* key;
    const char* named;
    const char* fallback;
};

const ThemeColor kThemeColors[] = {
    {"accent", "controlAccentColor", "blueColor"},
    {"windowBackground", "windowBackgroundColor", "windowBackgroundColor"},
    {"controlBackground", "controlBackgroundColor", "controlColor"},
    {"separator", "separatorColor", "lightGrayColor"},
    {"text", "labelColor", "textColor"},
    {"textSecondary", "secondaryLabelColor", "disabledControlTextColor"},
    {"textMuted", "tertiaryLabelColor", "disabledControlTextColor"},
    {"danger", "systemRedColor", "redColor"},
    {"success", "systemGreenColor", "greenColor"},
    {"warning", "systemYellowColor", "yellowColor"},
    {"notification", "systemBlueColor", "blueColor"},
};

// A component as a byte: halves round away from zero, extended-range values clamp.
int componentByte(double component) {
    // For example, 0.5 scales to 127.5 and rounds to 128; 1.02 gives 260 and clamps to 255; -0.1
    // gives -26 and reads as 0.
    double scaled = std::round(component * 255.0);
    if (!(scaled > 0)) return 0;  // also a component that is not a number
    return static_cast<int>(std::min(scaled, 255.0));
}

bool interfaceStyleIsDark() {
    auto style = foundation::UserDefaults::standard().objectForKey("AppleInterfaceStyle");
    // A missing, non-string or empty style means light.
    if (!style || !style->isString() || style->asString().empty()) return false;
    // Compared in full Unicode: "DAR\u212A" (Kelvin sign) reads dark as "DARK" does.
    auto folded = icu::UnicodeString::fromUTF8(style->asString()).foldCase();
    return folded.indexOf(icu::UnicodeString(u"dark")) >= 0;
}

}  // namespace

std::string formatThemeColor(const std::shared_ptr<const appkit::Color>& color,
                             const std::shared_ptr<const appkit::Appearance>& appearance) {
    if (!color) return "#000000";
    appkit::ColorComponents c;
    // Converted to sRGB when possible, so the bytes are sRGB values; otherwise the colour's own
    // components are read.
    auto read = [&] {
        auto converted = color->colorUsingColorSpace(appkit::ColorSpaceModel::SRGB);
        c = (converted ? converted : color)->getComponents();
    };
    // Dynamic colours resolve differently per appearance, so the reading runs with that appearance
    // as the current drawing appearance when it supports this.
    if (appearance && appearance->respondsToSelector(appkit::Appearance::kPerformAsCurrentDrawingAppearanceSelector))
        appearance->performAsCurrentDrawingAppearance(read);
    else
        read();
    int r = componentByte(c.red), g = componentByte(c.green), b = componentByte(c.blue);
    char buffer[64];
    // Alpha of 0.999 or above counts as opaque; for example, alpha 0.5 gives rgba(r, g, b, 0.500).
    if (c.alpha >= 0.999)
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", r, g, b);
    else
        std::snprintf(buffer, sizeof buffer, "rgba(%d, %d, %d, %.3f)", r, g, b, c.alpha);
    return buffer;
}

foundation::Dictionary buildSystemThemePayload() {
    bool dark = interfaceStyleIsDark();
    // The appearance follows the stored interface style, so each colour matches the appearance the
    // payload reports.
    auto appearance = appkit::Appearance::appearanceNamed(dark ? "NSAppearanceNameDarkAqua" : "NSAppearanceNameAqua");
    foundation::Dictionary payload{{"appearance", dark ? "dark" : "light"}};
    for (const auto& entry : kThemeColors) {
        auto color = appkit::Color::named(entry.named);
        if (!color) color = appkit::Color::named(entry.fallback);
        payload.set(entry.key, formatThemeColor(color, appearance));
    }
    return payload;
}

foundation::Dictionary DesktopWindowManager::currentSystemThemePayload() const { return buildSystemThemePayload(); }

void DesktopWindowManager::getSystemTheme(const std::shared_ptr<react::Promise>& promise) {
    onMainQueue([promise](DesktopWindowManager& self) {
        constexpr const char* kCode = "system_theme_error";
        try {
            promise->resolve(self.currentSystemThemePayload());
        } catch (const std::exception& e) {
            std::string reason = e.what();
            // An exception with an empty message still rejects with a readable reason.
            promise->reject(kCode, reason.empty() ? "Failed to read system theme" : reason);
        } catch (...) {
            promise->reject(kCode, "Failed to read system theme");
        }
    });
}

void DesktopWindowManager::emitSystemThemeChanged() {
    // Not coalesced: every notification builds and sends a payload of its own.
    onMainQueue([](DesktopWindowManager& self) {
        try {
            self.send(events::kSystemThemeChanged, self.currentSystemThemePayload());
        } catch (const std::exception& e) {
            // A theme that cannot be described is not sent half-built; the next change or
            // getSystemTheme tells the JavaScript side again.
            log(std::string("systemThemeChanged not sent: ") + e.what());
        }
    });
}

}  // namespace vlm::window_manager
