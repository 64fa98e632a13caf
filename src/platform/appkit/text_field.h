#pragma once

#include <memory>
#include <string>

#include "platform/appkit/color.h"
#include "platform/appkit/control.h"
#include "platform/appkit/field_editor.h"

namespace vlm::appkit {

class Font;
class TextField;

enum class LineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead, TruncatingTail, TruncatingMiddle };

// What a text field tells its delegate while the user edits it.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // The user changed the text (typing, pasting, deleting); text set from code does not count.
    virtual void controlTextDidChange(TextField& /*field*/) {}
    // The field editor asks before it performs an editing command ("insertNewline",
    // "insertTab", "cancelOperation", "moveLeft"...): true means the delegate handled it and
    // the field editor does nothing more.
    virtual bool controlTextViewDoCommandBySelector(TextField& /*field*/, const std::string& /*selector*/) {
        return false;
    }
};

// A one-line text field: an editable input, or (not editable, not selectable, no bezel, no
// background) a label. While it is its window's first responder the user edits it through
// its field editor: key events go through the key bindings, typed text and editing
// commands change the text, Return and Enter end the edit and send the action, Tab and
// Shift-Tab move to the next or previous view of the window that takes focus, and
// commands the field does not know travel on up the responder chain.
class TextField : public Control {
public:
    using Control::Control;
    // A label showing the text.
    static std::shared_ptr<TextField> labelWithString(const std::string& text);
    const char* className() const override { return "TextField"; }

    std::string stringValue() const;
    // Replaces the text from code: the delegate is not told.
    void setStringValue(const std::string& text);
    const std::string& placeholderString() const { return placeholder_; }
    void setPlaceholderString(std::string text) {
        placeholder_ = std::move(text);
        setNeedsDisplay();
    }
    // Null means the system font.
    const std::shared_ptr<const Font>& font() const { return font_; }
    void setFont(std::shared_ptr<const Font> font) {
        font_ = std::move(font);
        setNeedsDisplay();
    }
    const std::shared_ptr<const Color>& textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<const Color> color) {
        textColor_ = std::move(color);
        setNeedsDisplay();
    }
    bool isEditable() const { return editable_; }
    void setEditable(bool on);
    // An editable field is always selectable.
    bool isSelectable() const { return selectable_ || editable_; }
    void setSelectable(bool on) { selectable_ = on; }
    bool isBezeled() const { return bezeled_; }
    void setBezeled(bool on) {
        bezeled_ = on;
        setNeedsDisplay();
    }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool on) {
        drawsBackground_ = on;
        setNeedsDisplay();
    }
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode) {
        lineBreakMode_ = mode;
        setNeedsDisplay();
    }
    // 0: as many lines as the text needs.
    long maximumNumberOfLines() const { return maximumNumberOfLines_; }
    void setMaximumNumberOfLines(long lines) { maximumNumberOfLines_ = lines; }
    // The text on one line in the font: its width and the font's line height, so that
    // constraints giving only a position place a label at its natural size.
    Size intrinsicContentSize() const override;

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { delegate_ = delegate; }

    // Whether the user is editing it now (it is its window's first responder).
    bool isEditing() const;
    TextRange selectedRange() const { return editor_.selectedRange(); }

    void setEnabled(bool enabled) override;
    bool acceptsFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void mouseDown(const Event& event) override;
    void keyDown(const Event& event) override;
    void doCommandBySelector(const std::string& selector) override;
    void insertText(const std::u16string& text) override;

    // The frame (when bezeled) or background, then the text, or the placeholder while it is
    // empty; while editing, the selection and a steady caret, scrolled to keep it in view.
    void drawRect(GraphicsContext& context, Rect dirty) override;
    // How far the text is scrolled to the left to keep the caret in view (0 unless editing).
    double textScrollOffset() const { return scrollX_; }
    // The Edit menu's actions while the field is being edited: "selectAll", "undo" and
    // "redo" of the user's edits, and the clipboard: "copy", "cut" and "paste" (a pasted
    // text's line breaks become spaces).
    void copy();
    void cut();
    void paste();
    bool respondsToSelector(const std::string& selector) const override;
    bool performSelector(const std::string& selector, const foundation::ObjectPtr& sender) override;

protected:
    // The part of the bounds the text is drawn in.
    virtual Rect textFrame() const;
    const Font& drawingFont() const;
    // After the user inserted text, before the delegate hears of the change.
    virtual void didInsertTextByUser() {}
    FieldEditor& fieldEditor() { return editor_; }

private:
    void userChangedText();
    void undoOrRedo(bool undo);
    // Scrolls so that the caret at x (from the text's start) is inside a line `width` wide.
    void scrollToShowCaret(double caretX, double textWidth, double width);

    FieldEditor editor_;
    std::string placeholder_;
    std::shared_ptr<const Font> font_;
    std::shared_ptr<const Color> textColor_ = Color::labelColor();
    bool editable_ = true;
    bool selectable_ = true;
    bool bezeled_ = true;
    bool drawsBackground_ = true;
    LineBreakMode lineBreakMode_ = LineBreakMode::WordWrapping;
    long maximumNumberOfLines_ = 0;
    std::weak_ptr<TextFieldDelegate> delegate_;
    double scrollX_ = 0;
};

}  // namespace vlm::appkit
