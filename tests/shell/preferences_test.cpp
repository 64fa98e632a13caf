// The seven loaders and savers, the font-size migration and values of the wrong type.
#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace vlm::testing {
namespace {

using foundation::Array;
using foundation::Dictionary;
using foundation::Value;

// Fixture for the preference tests. HostFixture gives each test a fresh preferences store in a new
// temporary folder, so no case sees values from another test.
class PreferencesTest : public ShellFixture {
protected:
    // A delegate built directly, without launch(). Only its load and save methods are used here.
    shell::AppDelegate prefs;

    // Writes the value, or removes the key when the optional is empty. Cases reuse the same key
    // one after another, so an absent case must remove what the previous case stored.
    void store(const char* key, const std::optional<Value>& value) {
        if (value)
            defaults().setObject(key, *value);
        else
            defaults().removeObject(key);
    }
    std::optional<Value> stored(const char* key) { return defaults().objectForKey(key); }
};

// Each text preference has a default. A stored value is answered only when it is an allowed
// spelling exactly. A different case ("ToolbarTabs", "Open"), an unknown value ("large", "2w") or
// a non-text type (number, bool, array, dictionary) all answer the default.
TEST_F(PreferencesTest, TextPreferencesAnswerOnlyTheirAllowedValues) {
    struct Case {
        const char* key;
        std::optional<Value> stored;
        std::string expected;
    };
    // The cases run in order on one fixture. Each store() call overwrites or removes the key left
    // by the case before it.
    const Case cases[] = {
        {"Velmora.TabStripStyle", std::nullopt, "toolbarTabs"},
        {"Velmora.TabStripStyle", "roundedPills", "roundedPills"},
        {"Velmora.TabStripStyle", "ToolbarTabs", "toolbarTabs"},
        {"Velmora.TabStripStyle", 2, "toolbarTabs"},
        {"Velmora.MarkdownHeaderSize", std::nullopt, "normal"},
        {"Velmora.MarkdownHeaderSize", "small", "small"},
        {"Velmora.MarkdownHeaderSize", "large", "normal"},
        {"Velmora.MarkdownHeaderSize", Array{"small"}, "normal"},
        {"Velmora.RecentSessionsWindow", std::nullopt, "3d"},
        {"Velmora.RecentSessionsWindow", "24h", "24h"},
        {"Velmora.RecentSessionsWindow", "1w", "1w"},
        {"Velmora.RecentSessionsWindow", "2w", "3d"},
        {"Velmora.RecentSessionsWindow", true, "3d"},
        {"Velmora.SessionDoubleClickAction", std::nullopt, "preview"},
        {"Velmora.SessionDoubleClickAction", "open", "open"},
        {"Velmora.SessionDoubleClickAction", "Open", "preview"},
        {"Velmora.SessionDoubleClickAction", Dictionary{{"open", true}}, "preview"},
    };
    for (const auto& c : cases) {
        // Labels any failure with the key and the stored value as JSON, or "<absent>".
        SCOPED_TRACE(std::string(c.key) + " = " + (c.stored ? foundation::toJson(*c.stored) : "<absent>"));
        store(c.key, c.stored);
        std::string key = c.key;
        // Picks the loader by key. The last branch catches every other key, so it serves
        // "Velmora.SessionDoubleClickAction".
        std::string answer = key == "Velmora.TabStripStyle"        ? prefs.loadTabStripStylePreference()
                             : key == "Velmora.MarkdownHeaderSize" ? prefs.loadMarkdownHeaderSizePreference()
                             : key == "Velmora.RecentSessionsWindow" ? prefs.loadRecentSessionsWindowPreference()
                                                                     : prefs.loadSessionDoubleClickActionPreference();
        EXPECT_EQ(answer, c.expected);
        // Reading back after the load shows the loader left the store unchanged, even when it
        // answered a default for an invalid value.
        EXPECT_EQ(stored(c.key), c.stored) << "a loader never writes";
    }
}

// Both keys get the same stored value, but their absent defaults differ: follow is true, switch is
// false. Any stored value decides both alike: false, 0, "no" and an empty array read false; true,
// 1 and "yes" read true.
TEST_F(PreferencesTest, BooleanPreferencesHaveTheirOwnDefaultsAndReadStoredValues) {
    struct Case {
        std::optional<Value> stored;
        bool follow;  // sessions follow active tab
        bool switchConnection;
    };
    const Case cases[] = {
        {std::nullopt, true, false}, {false, false, false}, {true, true, true},
        {0, false, false},           {1, true, true},       {"yes", true, true},
        {"no", false, false},        {Array{}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? foundation::toJson(*c.stored) : "<absent>");
        store("Velmora.SessionsFollowActiveTabEnabled", c.stored);
        store("Velmora.SwitchConnectionWithActiveTabEnabled", c.stored);
        EXPECT_EQ(prefs.loadSessionsFollowActiveTabEnabledPreference(), c.follow);
        EXPECT_EQ(prefs.loadSwitchConnectionWithActiveTabEnabledPreference(), c.switchConnection);
    }
}

// Absent answers 15. The values 14 and 17 are answered and kept. 13 answers 14 and 19 answers 17,
// and both are written back. Other numbers (12, 18, 20, 0) answer 15 but stay stored. 16.7 answers
// 16. The text "16" answers 16 and stays text, while the text "13" migrates to the integer 14.
TEST_F(PreferencesTest, FontSizeMigratesThirteenAndNineteenOnlyAndWritesThemBack) {
    struct Case {
        std::optional<Value> stored;
        std::int64_t answer;
        std::optional<Value> storedAfter;
    };
    const Case cases[] = {
        {std::nullopt, 15, std::nullopt},
        {14, 14, 14},
        {17, 17, 17},
        {13, 14, 14},
        {19, 17, 17},
        {18, 15, 18},
        {12, 15, 12},
        {20, 15, 20},
        {0, 15, 0},
        {16.7, 16, 16.7},
        {"16", 16, "16"},
        {"13", 14, 14},
        {"big", 15, "big"},
        {Dictionary{}, 15, Dictionary{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? foundation::toJson(*c.stored) : "<absent>");
        store("Velmora.MarkdownBaseFontSize", c.stored);
        EXPECT_EQ(prefs.loadMarkdownBaseFontSizePreference(), c.answer);
        // The store is read after the load because migration is the one case where loading writes.
        auto after = stored("Velmora.MarkdownBaseFontSize");
        EXPECT_EQ(after, c.storedAfter);
        // Also compares types, so the migrated text "13" must come back as the integer 14, and a
        // kept 16.7 or "16" must keep its own type.
        if (after && c.storedAfter) {
            EXPECT_EQ(after->type(), c.storedAfter->type());
        }
    }
}

// Savers drop disallowed values, so a later invalid save leaves the earlier valid one in place.
// For example, "codeTabs" is stored, then "ToolbarTabs" and "" change nothing.
TEST_F(PreferencesTest, SaversStoreOnlyAllowedValuesWithTheirTypes) {
    prefs.saveTabStripStylePreference("codeTabs");
    prefs.saveTabStripStylePreference("ToolbarTabs");
    prefs.saveTabStripStylePreference("");
    EXPECT_EQ(stored("Velmora.TabStripStyle"), Value("codeTabs"));

    prefs.saveMarkdownHeaderSizePreference("small");
    prefs.saveMarkdownHeaderSizePreference("large");
    EXPECT_EQ(stored("Velmora.MarkdownHeaderSize"), Value("small"));

    prefs.saveRecentSessionsWindowPreference("24h");
    prefs.saveRecentSessionsWindowPreference("2w");
    EXPECT_EQ(stored("Velmora.RecentSessionsWindow"), Value("24h"));

    prefs.saveSessionDoubleClickActionPreference("open");
    prefs.saveSessionDoubleClickActionPreference("close");
    EXPECT_EQ(stored("Velmora.SessionDoubleClickAction"), Value("open"));

    // 17 is stored. 18 and 13 are both rejected: saving does not migrate 13 to 14. The stored
    // value stays the integer 17.
    prefs.saveMarkdownBaseFontSizePreference(17);
    prefs.saveMarkdownBaseFontSizePreference(18);
    prefs.saveMarkdownBaseFontSizePreference(13);
    EXPECT_EQ(stored("Velmora.MarkdownBaseFontSize"), Value(17));
    EXPECT_TRUE(stored("Velmora.MarkdownBaseFontSize")->isInt());

    // Boolean savers store real bool values, which isBool() confirms below.
    prefs.saveSessionsFollowActiveTabEnabledPreference(false);
    prefs.saveSwitchConnectionWithActiveTabEnabledPreference(true);
    EXPECT_EQ(stored("Velmora.SessionsFollowActiveTabEnabled"), Value(false));
    EXPECT_EQ(stored("Velmora.SwitchConnectionWithActiveTabEnabled"), Value(true));
    EXPECT_TRUE(stored("Velmora.SwitchConnectionWithActiveTabEnabled")->isBool());
}

}  // namespace
}  // namespace vlm::testing
