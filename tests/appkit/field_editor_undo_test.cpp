// A field's undo steps: typing is one step until the selection moves, and what is kept is
// bounded by count and by the text the steps hold.
#include "platform/appkit/field_editor.h"

#include <gtest/gtest.h>

namespace vlm::appkit {
namespace {

TEST(FieldEditorUndoTest, StepsAreKeptBoundedOldestFirst) {
    FieldEditor editor;
    for (int i = 0; i < 150; ++i) {
        editor.insertText(u"w");
        editor.perform("moveLeft", true);  // ends the typing step
        editor.perform("moveRight", true);
    }
    int undone = 0;
    while (editor.undo()) ++undone;
    EXPECT_EQ(undone, static_cast<int>(FieldEditor::kMaxUndoSteps));
    EXPECT_EQ(editor.string().size(), 150 - FieldEditor::kMaxUndoSteps);

    // Big pastes: only as many as the size bound holds, and always the latest.
    const std::u16string big(FieldEditor::kMaxUndoCodeUnits / 3, u'x');
    editor.setString(u"");
    for (int i = 0; i < 6; ++i) {
        editor.perform("selectAll", true);
        editor.insertText(big + static_cast<char16_t>(u'0' + i));
    }
    undone = 0;
    while (editor.undo()) ++undone;
    EXPECT_GE(undone, 1);
    EXPECT_LT(undone, 6);
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(editor.string().back(), static_cast<char16_t>(u'0' + 6 - undone));
}

}  // namespace
}  // namespace vlm::appkit
