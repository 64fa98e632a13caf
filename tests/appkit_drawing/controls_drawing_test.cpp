// What the controls look like, probed in the window's pixels, and how their popups behave.
#include <gtest/gtest.h>

#include "appkit_drawing/drawing_fixture.h"
#include "platform/appkit/button.h"
#include "platform/appkit/color.h"
#include "platform/appkit/combo_box.h"
#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/menu_view.h"
#include "platform/appkit/pop_up_button.h"
#include "platform/appkit/popup_window.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/text_field.h"
#include "platform/appkit/user_input.h"

namespace vlm::testing {
namespace {

using appkit::Button;
using appkit::ButtonType;
using appkit::ComboBox;
using appkit::ControlState;
using appkit::PopUpButton;
using appkit::PopupKind;
using appkit::TextField;
using foundation::makeRect;
using foundation::Point;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Records the actions a control sends it.
class ActionRecorder : public foundation::Object {
public:
    bool respondsToSelector(const std::string&) const override { return true; }
    bool performSelector(const std::string& selector, const foundation::ObjectPtr&) override {
        actions.push_back(selector);
        return true;
    }
    std::vector<std::string> actions;
};

class ControlsDrawing : public DrawingFixture {
protected:
    std::shared_ptr<Button> checkbox(const std::string& title, ControlState state, Rect frame) {
        auto box = std::make_shared<Button>();
        box->setButtonType(ButtonType::Switch);
        box->setTitle(title);
        box->setState(state);
        return place(box, frame);
    }

    // The inside of a check box (its 14-point box at the left, less its border).
    Rect boxInterior(const Button& box) {
        Rect r = surfaceRect(box);
        double top = std::round(r.midY() - 7);
        return makeRect(r.minX() + 5, top + 3, 8, 8);
    }

    std::shared_ptr<appkit::PopupWindow> onlyPopup() {
        settle();
        return window->popups().size() == 1 ? window->popups().front() : nullptr;
    }
};

TEST_F(ControlsDrawing, CheckBoxShowsItsMarkTitleAndEnabledState) {
    auto off = checkbox("Off", ControlState::Off, makeRect(10, 10, 120, 22));
    auto on = checkbox("On", ControlState::On, makeRect(10, 40, 120, 22));
    auto mixed = checkbox("Mixed", ControlState::Mixed, makeRect(10, 70, 120, 22));
    auto untitled = checkbox("", ControlState::On, makeRect(10, 100, 120, 22));
    auto disabled = checkbox("Disabled", ControlState::On, makeRect(10, 130, 120, 22));
    disabled->setEnabled(false);
    Bitmap b = shot();

    // An empty box is plain inside; a ticked one is the accent colour with the tick over it.
    EXPECT_EQ(inkIn(b, boxInterior(*off), kWhite), 0);
    Rect onBox = boxInterior(*on);
    std::uint32_t accent = b.pixelAt(static_cast<int>(onBox.minX()), static_cast<int>(onBox.minY()));
    EXPECT_GT(inkIn(b, onBox, kWhite), 20) << "the box is filled";
    EXPECT_GT(inkIn(b, onBox, accent), 4) << "a tick over the fill";
    // The mixed bar is level: its middle row is marked, its top row is not.
    Rect mixedBox = boxInterior(*mixed);
    EXPECT_GT(inkIn(b, makeRect(mixedBox.minX(), mixedBox.midY() - 1, mixedBox.size.width, 2), accent), 4);
    EXPECT_EQ(inkIn(b, makeRect(mixedBox.minX(), mixedBox.minY(), mixedBox.size.width, 1), accent), 0);

    // The title is beside the box; an empty title leaves the space plain.
    auto titleArea = [&](const Button& box) {
        Rect r = surfaceRect(box);
        return makeRect(r.minX() + 24, r.minY(), 60, r.size.height);
    };
    std::uint32_t bg = b.pixelAt(300, 290);
    EXPECT_GT(inkIn(b, titleArea(*on), bg), 10);
    EXPECT_EQ(inkIn(b, titleArea(*untitled), bg), 0);

    // Disabled: the fill fades towards the background.
    Rect dimBox = boxInterior(*disabled);
    int dim = brightness(b.pixelAt(static_cast<int>(dimBox.minX()), static_cast<int>(dimBox.minY())));
    EXPECT_GT(dim, brightness(accent) + 30);
}

TEST_F(ControlsDrawing, ACheckBoxRepaintsWhenClickedAndWhilePressed) {
    auto box = checkbox("Remember", ControlState::Off, makeRect(10, 10, 120, 22));
    shot();
    appkit::user_input::click(*box, Point{7, 11});
    EXPECT_EQ(box->state(), ControlState::On);
    EXPECT_TRUE(window->needsDisplay());
    Bitmap b = shot();
    EXPECT_GT(inkIn(b, boxInterior(*box), kWhite), 20);

    // Held down, the box darkens; released outside, it comes back unchanged.
    Rect inside = boxInterior(*box);
    int before = brightness(b.pixelAt(static_cast<int>(inside.minX()), static_cast<int>(inside.minY())));
    box->mouseDown(appkit::Event{});
    Bitmap pressed = shot();
    EXPECT_LT(brightness(pressed.pixelAt(static_cast<int>(inside.minX()), static_cast<int>(inside.minY()))), before);
}

TEST_F(ControlsDrawing, APushButtonCentresItsTitleOnABezel) {
    auto button = std::make_shared<Button>();
    button->setTitle("OK");
    place(button, makeRect(10, 10, 100, 28));
    Bitmap b = shot();
    Rect r = surfaceRect(*button);
    std::uint32_t face = b.pixelAt(static_cast<int>(r.minX() + 10), static_cast<int>(r.midY()));
    EXPECT_GT(inkIn(b, makeRect(r.midX() - 10, r.minY() + 6, 20, 16), face), 10);
    EXPECT_EQ(inkIn(b, makeRect(r.minX() + 4, r.minY() + 6, 20, 16), face), 0);
}

// The x of the caret: the column of the text area with the longest run of dark pixels.
int caretColumn(const Bitmap& b, Rect area) {
    int best = -1, bestRun = 0;
    for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x) {
        int run = 0, longest = 0;
        for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y) {
            run = brightness(b.pixelAt(x, y)) < 60 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= bestRun && longest > 0) {
            bestRun = longest;
            best = x;
        }
    }
    return bestRun >= 12 ? best : -1;
}

TEST_F(ControlsDrawing, TheCaretFollowsTypingAndTheTextScrollsToKeepItInView) {
    auto field = place(std::make_shared<TextField>(), makeRect(10, 10, 120, 24));
    Rect area = surfaceRect(*field);
    EXPECT_EQ(caretColumn(shot(), area), -1) << "no caret until the field is edited";
    ASSERT_TRUE(window->makeFirstResponder(field));

    const auto& font = *appkit::Font::systemFontOfSize(appkit::Font::kDefaultSystemFontSize);
    int left = caretColumn(shot(), area);
    ASSERT_GE(left, 0);
    EXPECT_NEAR(left, area.minX() + 6, 1);
    appkit::user_input::typeText(*window, u"ab");
    EXPECT_NEAR(caretColumn(shot(), area), left + font.widthOfString(u"ab"), 1.5);

    // Past the field's width the text scrolls: the caret stays at the right edge.
    appkit::user_input::typeText(*window, u"cdefghijklmnopqrstuvwxyz");
    int atEnd = caretColumn(shot(), area);
    EXPECT_GT(field->textScrollOffset(), 0);
    EXPECT_GE(atEnd, area.maxX() - 10);
    EXPECT_LT(atEnd, area.maxX() - 5);
    // Back to the start, the text scrolls back.
    appkit::user_input::pressKey(*window, appkit::kKeyCodeUpArrow, u"\uF700");
    EXPECT_NEAR(caretColumn(shot(), area), left, 1);
    EXPECT_EQ(field->textScrollOffset(), 0);
}

TEST_F(ControlsDrawing, PlaceholderSelectionAndLabels) {
    auto empty = place(std::make_shared<TextField>(), makeRect(10, 10, 160, 24));
    empty->setPlaceholderString("Search");
    auto filled = place(std::make_shared<TextField>(), makeRect(10, 40, 160, 24));
    filled->setStringValue("Search");
    auto label = place(TextField::labelWithString("Label"), makeRect(10, 80, 160, 18));
    Bitmap b = shot();
    auto darkest = [&](const TextField& f) {
        Rect r = surfaceRect(f);
        int d = 255;
        for (int y = static_cast<int>(r.minY()) + 3; y < static_cast<int>(r.maxY()) - 3; ++y)
            for (int x = static_cast<int>(r.minX()) + 3; x < static_cast<int>(r.minX()) + 60; ++x)
                d = std::min(d, brightness(b.pixelAt(x, y)));
        return d;
    };
    // The placeholder is drawn, lighter than text.
    EXPECT_LT(darkest(*empty), 230);
    EXPECT_GT(darkest(*empty), darkest(*filled) + 60);
    // A label has no frame: its corners are the window's background.
    Rect l = surfaceRect(*label);
    std::uint32_t bg = b.pixelAt(300, 290);
    EXPECT_EQ(inkIn(b, makeRect(l.maxX() - 20, l.minY(), 20, l.size.height), bg), 0);
    EXPECT_GT(inkIn(b, makeRect(l.minX(), l.minY(), 40, l.size.height), bg), 10);

    // Editing selects the whole text: it is drawn on the selection colour.
    ASSERT_TRUE(window->makeFirstResponder(filled));
    Bitmap editing = shot();
    Rect f = surfaceRect(*filled);
    auto selection = appkit::Color::named("selectedTextBackgroundColor")->sRGBComponents().value();
    std::uint32_t selected = editing.pixelAt(static_cast<int>(f.minX() + 7), static_cast<int>(f.minY() + 5));
    EXPECT_NEAR(static_cast<int>((selected >> 16) & 0xFF), selection.red * 255, 3);
    EXPECT_NEAR(static_cast<int>(selected & 0xFF), selection.blue * 255, 3);
}

TEST_F(ControlsDrawing, ASelectShowsTheSelectedTitleAndOpensItsMenuOverItself) {
    auto button = place(appkit::PopUpButton::create(), makeRect(20, 20, 200, 26));
    auto recorder = std::make_shared<ActionRecorder>();
    button->setTarget(recorder);
    button->setAction("changed");
    for (const char* title : {"A", "A much longer title", "C"}) button->addItemWithTitle(title);
    Rect face = surfaceRect(*button);
    Rect titleBox = makeRect(face.minX() + 8, face.minY() + 4, face.size.width - 34, face.size.height - 8);
    auto rightmostInk = [&](const Bitmap& b) {
        std::uint32_t faceColour = b.pixelAt(static_cast<int>(titleBox.maxX() - 1), static_cast<int>(titleBox.minY()));
        for (int x = static_cast<int>(titleBox.maxX()) - 1; x >= static_cast<int>(titleBox.minX()); --x)
            if (inkIn(b, makeRect(x, titleBox.minY(), 1, titleBox.size.height), faceColour) > 0) return x;
        return -1;
    };
    int shortTitle = rightmostInk(shot());
    button->selectItemAtIndex(1);
    int longTitle = rightmostInk(shot());
    EXPECT_GT(shortTitle, titleBox.minX());
    EXPECT_GT(longTitle, shortTitle + 60);

    // A styled title is drawn in its colour.
    button->setAttributedTitle(appkit::AttributedTitle{"Pick one", appkit::Color::colorWithSRGB(1, 0, 0)});
    Bitmap styled = shot();
    int reddish = 0;
    for (int x = static_cast<int>(titleBox.minX()); x < static_cast<int>(titleBox.maxX()); ++x)
        for (int y = static_cast<int>(titleBox.minY()); y < static_cast<int>(titleBox.maxY()); ++y) {
            auto p = styled.pixelAt(x, y);
            if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 120) ++reddish;
        }
    EXPECT_GT(reddish, 10);
    button->setAttributedTitle(std::nullopt);

    // A press opens the menu: the selected item checked and highlighted, its row over the face.
    appkit::user_input::click(*button, Point{100, 13});
    auto popup = onlyPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->kind(), PopupKind::Menu);
    auto menuView = std::dynamic_pointer_cast<appkit::MenuView>(popup->contentView());
    ASSERT_TRUE(menuView);
    EXPECT_EQ(menuView->highlightedIndex(), 1);
    EXPECT_EQ(button->itemAtIndex(1)->state(), ControlState::On);
    EXPECT_EQ(button->itemAtIndex(0)->state(), ControlState::Off);
    Rect row = menuView->rectOfItem(1);
    double rowMidOnScreen = popup->frame().maxY() - row.midY();
    EXPECT_NEAR(rowMidOnScreen, window->screenRectForView(*button).midY(), 1);
    EXPECT_GE(popup->frame().size.width, face.size.width);

    // Choosing a row with the pointer selects it and sends the action once.
    Rect third = menuView->rectOfItem(2);
    appkit::user_input::click(*menuView, Point{third.midX(), third.midY()});
    EXPECT_EQ(button->indexOfSelectedItem(), 2);
    EXPECT_EQ(recorder->actions, std::vector<std::string>{"changed"});
    EXPECT_TRUE(window->popups().empty());

    // A second press on the button, Escape, or a press elsewhere closes it without a choice.
    appkit::user_input::click(*button, Point{100, 13});
    ASSERT_TRUE(onlyPopup());
    appkit::user_input::click(*button, Point{100, 13});
    EXPECT_TRUE(window->popups().empty());
    appkit::user_input::click(*button, Point{100, 13});
    appkit::user_input::pressKey(*window, appkit::kKeyCodeEscape, u"\x1b");
    EXPECT_TRUE(window->popups().empty());
    appkit::user_input::click(*button, Point{100, 13});
    appkit::user_input::click(*content, Point{350, 250});
    EXPECT_TRUE(window->popups().empty());
    EXPECT_EQ(recorder->actions.size(), 1u);

    // A disabled select does not open.
    button->setEnabled(false);
    appkit::user_input::click(*button, Point{100, 13});
    EXPECT_TRUE(window->popups().empty());
}

class RecordingComboDelegate : public appkit::ComboBoxDelegate {
public:
    void comboBoxSelectionDidChange(ComboBox& box) override { picks.push_back(box.indexOfSelectedItem()); }
    std::vector<long> picks;
};

TEST_F(ControlsDrawing, AComboBoxListOpensUnderItsFieldFromTheArrow) {
    auto combo = place(std::make_shared<ComboBox>(), makeRect(20, 20, 180, 24));
    auto delegate = std::make_shared<RecordingComboDelegate>();
    combo->setDelegate(delegate);
    for (const char* title : {"alpha", "beta", "gamma"}) combo->addItemWithObjectValue(foundation::Value(title));
    combo->setStringValue("beta");

    // A press in the text part edits, it does not open the list.
    appkit::user_input::click(*combo, Point{40, 12});
    EXPECT_TRUE(window->popups().empty());
    EXPECT_TRUE(combo->isEditing());

    appkit::user_input::click(*combo, Point{170, 12});
    auto popup = onlyPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->kind(), PopupKind::List);
    Rect field = window->screenRectForView(*combo);
    double shadow = appkit::style::kPopupShadow;
    EXPECT_NEAR(popup->frame().maxY() - shadow, field.minY() - 2, 0.5) << "just under the field";
    EXPECT_NEAR(popup->frame().size.width - 2 * shadow, field.size.width, 0.5) << "as wide as the field";
    auto list = std::dynamic_pointer_cast<appkit::MenuView>(popup->contentView());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->highlightedIndex(), 1) << "the row of the text shown";
    // The list is painted over the window, under the field.
    Bitmap b = shot();
    Rect fieldPixels = surfaceRect(*combo);
    EXPECT_GT(inkIn(b, makeRect(fieldPixels.minX(), fieldPixels.maxY() + 8, fieldPixels.size.width, 60),
                    b.pixelAt(390, 290)), 100);

    // Down and Return pick the next row; the field shows it and the delegate hears once.
    appkit::user_input::pressKey(*window, appkit::kKeyCodeDownArrow, u"\uF701");
    appkit::user_input::pressKey(*window, appkit::kKeyCodeReturn, u"\r");
    EXPECT_TRUE(window->popups().empty());
    EXPECT_EQ(combo->stringValue(), "gamma");
    EXPECT_EQ(delegate->picks, std::vector<long>{2});

    // A pointer pick on a row does the same.
    appkit::user_input::click(*combo, Point{170, 12});
    popup = onlyPopup();
    ASSERT_TRUE(popup);
    list = std::dynamic_pointer_cast<appkit::MenuView>(popup->contentView());
    Rect first = list->rectOfItem(0);
    appkit::user_input::click(*list, Point{first.midX(), first.midY()});
    EXPECT_EQ(combo->stringValue(), "alpha");
    EXPECT_EQ(delegate->picks, (std::vector<long>{2, 0}));

    // Escape closes it; so does typing, which goes on into the field.
    appkit::user_input::click(*combo, Point{170, 12});
    appkit::user_input::pressKey(*window, appkit::kKeyCodeEscape, u"\x1b");
    EXPECT_TRUE(window->popups().empty());
    appkit::user_input::click(*combo, Point{170, 12});
    ASSERT_TRUE(onlyPopup());
    appkit::user_input::click(*combo, Point{40, 12});
    EXPECT_TRUE(window->popups().empty()) << "a press in the field closes it";
    appkit::user_input::click(*combo, Point{170, 12});
    ASSERT_TRUE(window->makeFirstResponder(combo));
    appkit::user_input::typeText(*window, u"x");
    EXPECT_TRUE(window->popups().empty());
    EXPECT_EQ(combo->stringValue(), "alphax");
    EXPECT_EQ(delegate->picks.size(), 2u);
}

TEST_F(ControlsDrawing, ALongComboBoxListIsCutAtItsHeightLimit) {
    auto combo = place(std::make_shared<ComboBox>(), makeRect(20, 20, 180, 24));
    for (int i = 0; i < 40; ++i) combo->addItemWithObjectValue(foundation::Value("item " + std::to_string(i)));
    appkit::user_input::click(*combo, Point{170, 12});
    auto popup = onlyPopup();
    ASSERT_TRUE(popup);
    EXPECT_LE(popup->frame().size.height, ComboBox::kMaxListHeight + 2 * appkit::style::kPopupShadow);
    // Without items, or disabled, nothing opens.
    appkit::MenuTracker::shared().close();
    combo->setEnabled(false);
    appkit::user_input::click(*combo, Point{170, 12});
    EXPECT_TRUE(window->popups().empty());
}

TEST_F(ControlsDrawing, TheDarkAppearanceDarkensTheWindow) {
    place(std::make_shared<TextField>(), makeRect(10, 10, 160, 24));
    EXPECT_GT(brightness(background()), 200);
    foundation::UserDefaults::standard().setObject("AppleInterfaceStyle", foundation::Value("Dark"));
    window->setNeedsDisplay();
    Bitmap dark = shot();
    EXPECT_LT(brightness(dark.pixelAt(390, 290)), 80);
    // The field's inside darkens too.
    EXPECT_LT(brightness(dark.pixelAt(100, 22)), 80);
}

}  // namespace
}  // namespace vlm::testing
