/*
 * Tests the getSystemTheme promise and the systemThemeChanged event. The global
 * AppleInterfaceStyle default selects the light or dark payload, named colours can be overridden
 * per test, and notifications posted to the default and distributed centres trigger events. The
 * fixture resets the style, the named colours and the appearance lookup after each test. Payloads
 * are compared as compact JSON, so key order is part of each expectation.
 */
#include <gtest/gtest.h>

#include "platform/foundation/notification_center.h"
#include "window_manager_fixture.h"

namespace vlm::testing {
namespace {

using appkit::Color;
using foundation::Dictionary;
using foundation::Value;

class SystemThemeTest : public WindowManagerTest {
protected:
    // TearDown sets this default back to an empty value, so one test's style never leaks into the
    // next.
    void setInterfaceStyle(Value style) {
        foundation::UserDefaults::standard().setGlobalObject("AppleInterfaceStyle", style);
    }
    std::string theme() {
        auto outcome = callPromise("getSystemTheme");
        EXPECT_TRUE(outcome.resolved) << outcome.rejection.code << ": " << outcome.rejection.message;
        return foundation::toJson(outcome.value);
    }
    std::string themeEntry(const char* key) {
        auto outcome = callPromise("getSystemTheme");
        EXPECT_TRUE(outcome.resolved) << outcome.rejection.message;
        const auto& v = outcome.value[key];
        return v.isString() ? v.asString() : "<none>";
    }
};

constexpr const char* kLightTheme =
    R"j({"appearance":"light","accent":"#007AFF","windowBackground":"#ECECEC","controlBackground":"#FFFFFF",)j"
    R"j("separator":"rgba(0, 0, 0, 0.098)","text":"rgba(0, 0, 0, 0.847)","textSecondary":"rgba(0, 0, 0, 0.498)",)j"
    R"j("textMuted":"rgba(0, 0, 0, 0.259)","danger":"#FF3B30","success":"#28CD41","warning":"#FFCC00",)j"
    R"j("notification":"#007AFF"})j";
constexpr const char* kDarkTheme =
    R"j({"appearance":"dark","accent":"#0A84FF","windowBackground":"#323232","controlBackground":"#1E1E1E",)j"
    R"j("separator":"rgba(255, 255, 255, 0.098)","text":"rgba(255, 255, 255, 0.847)",)j"
    R"j("textSecondary":"rgba(255, 255, 255, 0.549)","textMuted":"rgba(255, 255, 255, 0.247)",)j"
    R"j("danger":"#FF453A","success":"#32D74B","warning":"#FFD60A","notification":"#0A84FF"})j";

TEST_F(SystemThemeTest, PayloadFollowsTheSystemInterfaceStyle) {
    struct Case {
        Value style;
        const char* expected;
    };
    const Case cases[] = {
        {Value(), kLightTheme},          {Value("Dark"), kDarkTheme}, {Value("xxDARKxx"), kDarkTheme},
        {Value("dark"), kDarkTheme},     {Value("Light"), kLightTheme}, {Value(""), kLightTheme},
        {Value(1), kLightTheme},
        // Case compared in full Unicode: the Kelvin sign folds to k, so this reads "dark".
        {Value("DAR\u212A"), kDarkTheme},    {Value("Tiefdunkel D\u00C4RK"), kLightTheme},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(foundation::toJson(c.style));
        setInterfaceStyle(c.style);
        EXPECT_EQ(theme(), c.expected);
    }
}

// Channels are scaled by 255 and rounded: 0.5 gives 127.5, which rounds to 128, or 80 in hex.
// Extended values are clamped, so -0.1 gives 00 and 1.2 gives FF. Alpha uses three decimals. An
// alpha of 0.9995, or one clamped down from 1.5, gives the opaque #RRGGBB form. Device RGB 0.2,
// 0.4 and 0.6 give 51, 102 and 153, which is #336699.
TEST_F(SystemThemeTest, ColourStringsRoundClampAndSwitchFormAtAlpha0999) {
    struct Case {
        std::shared_ptr<const Color> color;
        const char* expected;
    };
    const Case cases[] = {
        {Color::colorWithSRGB(1.0, 0.5, 0.0), "#FF8000"},
        {Color::colorWithSRGB(1.0, 0.5, 0.0, 0.5), "rgba(255, 128, 0, 0.500)"},
        {Color::colorWithSRGB(1.0, 0.5, 0.0, 0.9995), "#FF8000"},
        {Color::colorWithSRGB(0.0, 0.0, 0.0, 0.25), "rgba(0, 0, 0, 0.250)"},
        {Color::colorWithExtendedSRGB(-0.1, 1.2, 0.5), "#00FF80"},
        {Color::colorWithExtendedSRGB(-0.1, 1.2, 0.5, 1.5), "#00FF80"},
        {Color::colorWithWhite(0.5, 0.75), "rgba(128, 128, 128, 0.750)"},
        {Color::colorWithDeviceRGB(0.2, 0.4, 0.6), "#336699"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Color::setNamedColorForTesting("controlAccentColor", c.color);
        EXPECT_EQ(themeEntry("accent"), c.expected);
    }
}

// Each missing colour has its own fallback. Once blueColor is also removed the accent becomes
// #000000, which shows that blueColor is the accent's fallback.
TEST_F(SystemThemeTest, MissingNamedColoursFallBack) {
    Color::setNamedColorForTesting("controlAccentColor", nullptr);
    Color::setNamedColorForTesting("secondaryLabelColor", nullptr);
    Color::setNamedColorForTesting("tertiaryLabelColor", nullptr);
    Color::setNamedColorForTesting("separatorColor", nullptr);
    EXPECT_EQ(themeEntry("accent"), "#0000FF");
    EXPECT_EQ(themeEntry("textSecondary"), "rgba(0, 0, 0, 0.247)");
    EXPECT_EQ(themeEntry("textMuted"), "rgba(0, 0, 0, 0.247)");
    EXPECT_EQ(themeEntry("separator"), "#AAAAAA");
    // Neither the colour nor its fallback: no colour at all.
    Color::setNamedColorForTesting("blueColor", nullptr);
    EXPECT_EQ(themeEntry("accent"), "#000000");
}

// With the lookup off, the appearance still follows the dark style, but the accent comes out as
// #007AFF, the value the light payload also uses.
TEST_F(SystemThemeTest, WithoutTheAppearanceLookupColoursResolveInTheCurrentAppearance) {
    appkit::Appearance::setLookupAvailableForTesting(false);
    setInterfaceStyle("Dark");
    auto outcome = callPromise("getSystemTheme");
    ASSERT_TRUE(outcome.resolved);
    EXPECT_EQ(outcome.value["appearance"].asString(), "dark");
    EXPECT_EQ(outcome.value["accent"].asString(), "#007AFF");
}

// The rejection carries the system_theme_error code and a message naming the image, with no error
// object attached. A later colour notification then sends no event and writes one log line
// beginning "systemThemeChanged not sent: ".
TEST_F(SystemThemeTest, UnreadableColourRejectsTheGetterAndSkipsTheEvent) {
    // A pattern converts to no colour space and has no components to read.
    Color::setNamedColorForTesting("systemRedColor", Color::colorWithPatternImageNamed("stripes"));
    auto outcome = callPromise("getSystemTheme");
    ASSERT_FALSE(outcome.resolved);
    EXPECT_EQ(outcome.rejection.code, "system_theme_error");
    EXPECT_NE(outcome.rejection.message.find("stripes"), std::string::npos) << outcome.rejection.message;
    EXPECT_FALSE(outcome.rejection.error);

    listen();
    foundation::NotificationCenter::defaultCenter().post("NSSystemColorsDidChangeNotification");
    settle();
    EXPECT_TRUE(events().empty());
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("systemThemeChanged not sent: ", 0), 0u) << lines[0];
}

// The notification posted before listen() produces nothing. Once listening, each of the two
// centres sends its own event, and both carry the dark payload because the style was set first.
TEST_F(SystemThemeTest, EachThemeNotificationSendsItsOwnEventWhileListening) {
    auto& defaultCenter = foundation::NotificationCenter::defaultCenter();
    auto& distributed = foundation::NotificationCenter::distributedCenter();
    defaultCenter.post("NSSystemColorsDidChangeNotification");
    settle();
    listen();
    setInterfaceStyle("Dark");
    defaultCenter.post("NSSystemColorsDidChangeNotification");
    distributed.post("AppleInterfaceThemeChangedNotification");
    settle();
    EXPECT_EQ(events(), (std::vector<Event>{{"systemThemeChanged", kDarkTheme}, {"systemThemeChanged", kDarkTheme}}));
}

// The event is already recorded after settling while the distributed centre is still suspended, so
// delivery does not wait for the centre to resume.
TEST_F(SystemThemeTest, ThemeChangeReachesAModuleInTheBackground) {
    listen();
    auto& distributed = foundation::NotificationCenter::distributedCenter();
    distributed.setSuspended(true);
    distributed.post("AppleInterfaceThemeChangedNotification");
    settle();
    distributed.setSuspended(false);
    EXPECT_EQ(events(), (std::vector<Event>{{"systemThemeChanged", kLightTheme}}));
}

}  // namespace
}  // namespace vlm::testing
