#include "platform/appkit/text_field.h"

#include <cmath>

#include "platform/appkit/text/font.h"
#include "platform/appkit/window.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

std::shared_ptr<TextField> TextField::labelWithString(const std::string& text) {
    auto label = std::make_shared<TextField>();
    label->setStringValue(text);
    label->setEditable(false);
    label->setSelectable(false);
    label->setBezeled(false);
    label->setDrawsBackground(false);
    return label;
}

std::string TextField::stringValue() const { return foundation::utf16ToUtf8(editor_.string()); }

void TextField::setStringValue(const std::string& text) { editor_.setString(foundation::utf8ToUtf16(text)); }

void TextField::setEditable(bool on) { editable_ = on; }

bool TextField::isEditing() const {
    auto w = window();
    return w && w->firstResponder().get() == this;
}

void TextField::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    // A disabled field cannot go on being edited.
    if (!enabled && isEditing()) window()->makeFirstResponder(nullptr);
}

bool TextField::acceptsFirstResponder() const { return isEnabled() && isSelectable() && !isHidden(); }

bool TextField::becomeFirstResponder() {
    editor_.selectAll();
    return true;
}

void TextField::mouseDown(const Event& event) {
    auto w = window();
    if (!w || !acceptsFirstResponder()) {
        Control::mouseDown(event);
        return;
    }
    if (!isEditing()) w->makeFirstResponder(self<Responder>());
    // A click puts the caret at the end of the text (no glyph positions in a headless field).
    editor_.setSelectedRange(TextRange{editor_.string().size(), 0});
}

void TextField::keyDown(const Event& event) {
    if (isEditing())
        interpretKeyEvent(event);
    else
        Control::keyDown(event);
}

void TextField::doCommandBySelector(const std::string& selector) {
    if (auto d = delegate(); d && d->controlTextViewDoCommandBySelector(*this, selector)) return;
    if (selector == "insertNewline" || selector == "insertNewlineIgnoringFieldEditor") {
        // Return ends the edit: the action goes out and the text is selected again.
        sendAction();
        editor_.selectAll();
        return;
    }
    if (selector == "insertTab" || selector == "insertBacktab") {
        // Along the window's key view loop; a field alone in it selects its text again.
        auto w = window();
        bool moved = w && (selector == "insertTab" ? w->selectNextKeyView() : w->selectPreviousKeyView());
        if (!moved) editor_.selectAll();
        return;
    }
    switch (editor_.perform(selector, editable_)) {
        case FieldEditor::Outcome::TextChanged: userChangedText(); return;
        case FieldEditor::Outcome::SelectionMoved:
        case FieldEditor::Outcome::Refused: return;
        case FieldEditor::Outcome::NotAnEditingCommand: Control::doCommandBySelector(selector); return;
    }
}

void TextField::insertText(const std::u16string& text) {
    if (!isEditing() || !editable_) return;
    editor_.insertText(text);
    didInsertTextByUser();
    userChangedText();
}

void TextField::userChangedText() {
    if (auto d = delegate()) d->controlTextDidChange(*this);
}

Size TextField::intrinsicContentSize() const {
    auto font = font_ ? font_ : Font::systemFontOfSize(Font::kDefaultSystemFontSize);
    return Size{std::ceil(font->widthOfString(editor_.string())), std::ceil(font->lineHeight())};
}

}  // namespace vlm::appkit
