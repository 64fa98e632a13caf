#include "platform/appkit/text_field.h"

#include <cmath>

#include "platform/appkit/pasteboard.h"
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
        selectNeighbourKeyView(selector == "insertTab");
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

void TextField::selectNeighbourKeyView(bool forward) {
    auto w = window();
    bool moved = w && (forward ? w->selectNextKeyView(*this) : w->selectPreviousKeyView(*this));
    if (!moved) editor_.selectAll();
}

void TextField::copy() {
    TextRange sel = editor_.selectedRange();
    if (sel.length > 0) Pasteboard::general().setString(editor_.string().substr(sel.location, sel.length));
}

void TextField::cut() {
    if (!isEditing() || !editable_ || editor_.selectedRange().length == 0) return;
    copy();
    editor_.insertText(u"");
    userChangedText();
}

void TextField::paste() {
    if (!isEditing() || !editable_) return;
    std::weak_ptr<TextField> weak = self<TextField>();
    Pasteboard::general().readString([weak](std::optional<std::u16string> text) {
        auto field = weak.lock();
        if (!field || !text || text->empty()) return;
        // A field holds one line: a pasted text's line breaks become spaces.
        std::u16string line = *text;
        for (auto& c : line)
            if (c == u'\n' || c == u'\r') c = u' ';
        field->insertText(line);
    });
}

bool TextField::respondsToSelector(const std::string& selector) const {
    if (selector == "copy") return isEditing() && editor_.selectedRange().length > 0;
    if (selector == "cut") return isEditing() && editable_ && editor_.selectedRange().length > 0;
    if (selector == "paste") return isEditing() && editable_;
    return Control::respondsToSelector(selector);
}

bool TextField::performSelector(const std::string& selector, const foundation::ObjectPtr& sender) {
    if (selector == "copy") copy();
    else if (selector == "cut") cut();
    else if (selector == "paste") paste();
    else return Control::performSelector(selector, sender);
    return true;
}

Size TextField::intrinsicContentSize() const {
    auto font = font_ ? font_ : Font::systemFontOfSize(Font::kDefaultSystemFontSize);
    return Size{std::ceil(font->widthOfString(editor_.string())), std::ceil(font->lineHeight())};
}

}  // namespace vlm::appkit
