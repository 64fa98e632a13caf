// The X presenter's pure parts: the one coordinate conversion, multiple clicks, and what a
// key of the X keyboard becomes in the toolkit.
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/appkit/event.h"
#include "platform/display/click_counter.h"
#include "platform/display/key_translation.h"
#include "platform/display/screen_geometry.h"

using namespace vlm;
using display::XRect;

TEST(ScreenGeometry, FlipsBetweenTheModelsBottomLeftAndXsTopLeft) {
    display::ScreenGeometry geometry(900);
    struct Case {
        foundation::Rect model;
        XRect x;
    } cases[] = {
        {foundation::makeRect(0, 0, 100, 50), {0, 850, 100, 50}},        // bottom-left corner
        {foundation::makeRect(10, 800, 200, 100), {10, 0, 200, 100}},    // touching the top
        {foundation::makeRect(-30, 900, 40, 20), {-30, -20, 40, 20}},    // above the screen
        {foundation::makeRect(5, 100.5, 99.5, 0), {5, 800, 100, 1}},     // no empty X window
    };
    for (const auto& c : cases) {
        EXPECT_EQ(geometry.toX(c.model), c.x);
        if (c.model.size.height >= 1 && c.model.size.width == std::ceil(c.model.size.width)) {
            EXPECT_EQ(geometry.toModel(c.x), c.model) << "round trip";
        }
    }
    // A frame far off any screen stays within X's 16-bit coordinates.
    XRect far = geometry.toX(foundation::makeRect(1e9, -1e9, 1e9, 10));
    EXPECT_EQ(far.x, 32767);
    EXPECT_EQ(far.width, 32767u);
}

TEST(ClickCounter, CountsPressesCloseInTimeAndPlace) {
    display::ClickCounter clicks;
    EXPECT_EQ(clicks.press(1, 0, 10, 10, 1000), 1);
    EXPECT_EQ(clicks.press(1, 0, 12, 9, 1300), 2);
    EXPECT_EQ(clicks.press(1, 0, 12, 9, 1600), 3);
    EXPECT_EQ(clicks.press(1, 0, 12, 9, 2100), 1) << "too late";
    EXPECT_EQ(clicks.press(1, 0, 30, 9, 2200), 1) << "too far";
    EXPECT_EQ(clicks.press(1, 1, 30, 9, 2300), 1) << "another button";
    EXPECT_EQ(clicks.press(2, 1, 30, 9, 2400), 1) << "another surface";
    // The server's millisecond clock wraps; an interval across the wrap still counts.
    EXPECT_EQ(clicks.press(2, 1, 30, 9, 0xFFFFFF00u), 1);
    EXPECT_EQ(clicks.press(2, 1, 30, 9, 0x10u), 2);
}

TEST(KeyTranslation, KeysBecomeTheToolkitsCodesAndCharacters) {
    using appkit::kControlKeyMask;
    using appkit::kShiftKeyMask;
    struct Case {
        std::uint32_t keysym;
        const char* utf8;
        std::uint32_t flags;
        std::uint16_t code;
        std::u16string characters;
    } cases[] = {
        {XKB_KEY_a, "a", 0, appkit::kKeyCodeOther, u"a"},
        {XKB_KEY_A, "A", kShiftKeyMask, appkit::kKeyCodeOther, u"A"},
        {XKB_KEY_eacute, "é", 0, appkit::kKeyCodeOther, u"é"},
        {XKB_KEY_space, " ", 0, appkit::kKeyCodeSpace, u" "},
        // Ctrl gives the symbol's character, not a control character, so key equivalents match.
        {XKB_KEY_c, "\x03", kControlKeyMask, appkit::kKeyCodeOther, u"c"},
        {XKB_KEY_Z, "\x1a", kControlKeyMask | kShiftKeyMask, appkit::kKeyCodeOther, u"Z"},
        {XKB_KEY_comma, ",", kControlKeyMask, appkit::kKeyCodeOther, u","},
        {XKB_KEY_Return, "\r", 0, appkit::kKeyCodeReturn, u"\r"},
        {XKB_KEY_KP_Enter, "\r", 0, appkit::kKeyCodeEnter, u"\x03"},
        {XKB_KEY_ISO_Left_Tab, "\t", kShiftKeyMask, appkit::kKeyCodeTab, u"\t"},
        {XKB_KEY_BackSpace, "\b", 0, appkit::kKeyCodeDelete, u"\x7f"},
        {XKB_KEY_Delete, "\x7f", 0, appkit::kKeyCodeForwardDelete, u"\uF728"},
        {XKB_KEY_Home, "", kShiftKeyMask, appkit::kKeyCodeHome, u"\uF729"},
        {XKB_KEY_End, "", 0, appkit::kKeyCodeEnd, u"\uF72B"},
        {XKB_KEY_Left, "", 0, appkit::kKeyCodeLeftArrow, u"\uF702"},
        {XKB_KEY_F10, "", 0, appkit::kKeyCodeF10, u"\uF70D"},
        {XKB_KEY_Escape, "\x1b", 0, appkit::kKeyCodeEscape, u"\x1b"},
        // A key that types nothing (a dead key, a function key we do not name) has no characters.
        {XKB_KEY_F5, "", 0, appkit::kKeyCodeOther, u""},
    };
    for (const auto& c : cases) {
        auto key = display::translateKey(c.keysym, c.utf8, c.flags);
        EXPECT_EQ(key.keyCode, c.code) << c.keysym;
        EXPECT_EQ(key.characters, c.characters) << c.keysym;
    }
}

TEST(KeyTranslation, XModifierStateBecomesTheToolkitsFlags) {
    EXPECT_EQ(display::modifierFlagsForXState(0x0001 | 0x0004), appkit::kShiftKeyMask | appkit::kControlKeyMask);
    EXPECT_EQ(display::modifierFlagsForXState(0x0008 | 0x0040), appkit::kOptionKeyMask | appkit::kCommandKeyMask);
    EXPECT_EQ(display::modifierFlagsForXState(0x0002 | 0x0010 | 0x0100), 0u) << "Caps Lock, Num Lock, buttons";
    EXPECT_TRUE(display::isModifierKeysym(XKB_KEY_Control_L));
    EXPECT_TRUE(display::isModifierKeysym(XKB_KEY_ISO_Level3_Shift));
    EXPECT_FALSE(display::isModifierKeysym(XKB_KEY_a));
}
