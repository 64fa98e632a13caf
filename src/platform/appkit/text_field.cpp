/*
 * Implements a one-line text field whose text and selection live in a FieldEditor, which it shows
 * and edits while it is its window's first responder. A click makes it first responder, and key
 * events go to interpretKeyEvent while it is editing. Each user change reaches the delegate
 * through userChangedText, while setStringValue stays silent. drawRect lays the text on a line
 * centred in textFrame. While editing, it scrolls the text through scrollX_ to keep the caret in
 * view; otherwise it resets the scroll and may cut the tail. respondsToSelector and
 * performSelector answer and run the Edit menu actions.
 */
#include "platform/appkit/text_field.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/palette.h"
#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/pasteboard.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/window.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

// A label only shows text: it is neither editable nor selectable, so acceptsFirstResponder is
// false and clicks go straight to Control.
std::shared_ptr<TextField> TextField::labelWithString(const std::string& text) {
    auto label = std::make_shared<TextField>();
    label->setStringValue(text);
    label->setEditable(false);
    label->setSelectable(false);
    label->setBezeled(false);
    label->setDrawsBackground(false);
    return label;
}

// The editor holds UTF-16, so each call converts the text to UTF-8.
std::string TextField::stringValue() const { return foundation::utf16ToUtf8(editor_.string()); }

void TextField::setStringValue(const std::string& text) {
    editor_.setString(foundation::utf8ToUtf16(text));
    setNeedsDisplay();
}

void TextField::setEditable(bool on) {
    editable_ = on;
    setNeedsDisplay();
}

bool TextField::isEditing() const {
    auto w = window();
    // Editing means being the window's first responder; a field with no window is never editing.
    return w && w->firstResponder().get() == this;
}

void TextField::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    // A disabled field cannot go on being edited.
    if (!enabled && isEditing()) window()->makeFirstResponder(nullptr);
}

// Hidden, disabled or unselectable fields refuse focus, so mouseDown hands their clicks to
// Control.
bool TextField::acceptsFirstResponder() const { return isEnabled() && isSelectable() && !isHidden(); }

bool TextField::becomeFirstResponder() {
    // Focus gained by any path selects all the text; a click then replaces this with a caret at
    // the end.
    editor_.selectAll();
    setNeedsDisplay();
    return true;
}

bool TextField::resignFirstResponder() {
    // Out of editing the text is shown from its start again, without caret or selection.
    scrollX_ = 0;
    setNeedsDisplay();
    return Control::resignFirstResponder();
}

void TextField::mouseDown(const Event& event) {
    auto w = window();
    if (!w || !acceptsFirstResponder()) {
        Control::mouseDown(event);
        return;
    }
    // Only a field not yet editing asks for focus, so a click in a field already being edited just
    // moves the caret.
    if (!isEditing()) w->makeFirstResponder(self<Responder>());
    // A click puts the caret at the end of the text (no glyph positions in a headless field).
    editor_.setSelectedRange(TextRange{editor_.string().size(), 0});
    setNeedsDisplay();
}

void TextField::keyDown(const Event& event) {
    if (isEditing())
        interpretKeyEvent(event);
    else
        Control::keyDown(event);
}

void TextField::doCommandBySelector(const std::string& selector) {
    // The delegate sees every command first; if it returns true, the field does nothing more, not
    // even redraw.
    if (auto d = delegate(); d && d->controlTextViewDoCommandBySelector(*this, selector)) return;
    // Every command below may move the caret or change the text.
    setNeedsDisplay();
    if (selector == "insertNewline" || selector == "insertNewlineIgnoringFieldEditor") {
        // Return ends the edit: the action goes out and the text is selected again.
        sendAction();
        // The field stays first responder; only its selection changes after the action is sent.
        editor_.selectAll();
        return;
    }
    if (selector == "insertTab" || selector == "insertBacktab") {
        // Along the window's key view loop; a field alone in it selects its text again.
        auto w = window();
        // moved is false when there is no window or the window finds no other view to move to.
        bool moved = w && (selector == "insertTab" ? w->selectNextKeyView() : w->selectPreviousKeyView());
        if (!moved) editor_.selectAll();
        return;
    }
    // Other commands go to the field editor along with editable_. A text change tells the
    // delegate, a moved or refused selection ends here, and unknown commands travel up through
    // Control.
    switch (editor_.perform(selector, editable_)) {
        case FieldEditor::Outcome::TextChanged: userChangedText(); return;
        case FieldEditor::Outcome::SelectionMoved:
        case FieldEditor::Outcome::Refused: return;
        case FieldEditor::Outcome::NotAnEditingCommand: Control::doCommandBySelector(selector); return;
    }
}

void TextField::insertText(const std::u16string& text) {
    // Text arriving while the field is not being edited, or is not editable, is dropped. The
    // subclass hook runs before the delegate hears of the change.
    if (!isEditing() || !editable_) return;
    editor_.insertText(text);
    setNeedsDisplay();
    didInsertTextByUser();
    userChangedText();
}

void TextField::userChangedText() {
    if (auto d = delegate()) d->controlTextDidChange(*this);
}

namespace {

constexpr double kBezelTextInset = 6;  // between a field's frame and its text

// The text cut at its end to fit the width, with an ellipsis; a pair of code units is kept whole.
std::u16string truncatedTail(const std::u16string& text, const Font& font, double width) {
    if (font.widthOfString(text) <= width) return text;
    // lo is always a prefix length known to fit with the ellipsis, and hi is the longest that
    // might still fit.
    std::size_t lo = 0, hi = text.size();
    while (lo < hi) {
        // Rounding mid up keeps lo = mid from repeating. With lo 3 and hi 4, mid is 4, and a miss
        // sets hi to 3, which ends the loop.
        std::size_t mid = (lo + hi + 1) / 2;
        if (font.widthOfString(text.substr(0, mid) + u"\u2026") <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // If the first dropped unit is a low surrogate, its high surrogate is dropped too, so half a
    // pair is never drawn.
    if (lo > 0 && lo < text.size() && text[lo] >= 0xDC00 && text[lo] <= 0xDFFF) --lo;
    return text.substr(0, lo) + u"\u2026";
}

}  // namespace

const Font& TextField::drawingFont() const {
    // A null font_ falls back to the default-size system font, the same one intrinsicContentSize
    // uses.
    return font_ ? *font_ : *Font::systemFontOfSize(Font::kDefaultSystemFontSize);
}

Rect TextField::textFrame() const {
    Rect b = bounds();
    if (!bezeled_) return b;
    // A bezeled field keeps 6 points clear on each side, with the width clamped at zero; a
    // 100-wide field draws its text from x 6, 88 wide.
    return foundation::makeRect(b.minX() + kBezelTextInset, b.minY(), std::max(0.0, b.size.width - 2 * kBezelTextInset),
                                b.size.height);
}

void TextField::scrollToShowCaret(double caretX, double textWidth, double width) {
    // One pixel to spare at the right, for the caret itself.
    double room = std::max(0.0, width - 1);
    // If the caret is past the right edge, scroll so it sits at that edge. With width 101 the room
    // is 100, so a caret at 250 and scroll 0 gives scroll 150.
    if (caretX - scrollX_ > room) scrollX_ = caretX - room;
    // If the caret is left of the shown part, scroll so it sits at the left edge.
    if (caretX < scrollX_) scrollX_ = caretX;
    // Never scrolled further than the text needs.
    scrollX_ = std::clamp(scrollX_, 0.0, std::max(0.0, textWidth - room));
}

void TextField::drawRect(GraphicsContext& context, Rect) {
    Rect b = bounds();
    bool editing = isEditing();
    if (bezeled_)
        style::paintFieldFrame(context, b, style::ControlState{isEnabled(), false, editing});
    else if (drawsBackground_)
        context.fillRect(b, *paletteColor("textBackgroundColor"));

    Rect area = textFrame();
    if (area.isEmpty()) return;
    const Font& font = drawingFont();
    const std::u16string& text = editor_.string();
    // The line box centred in the area; the baseline below its top by the ascender.
    double lineTop = area.midY() - font.lineHeight() / 2;
    Rect line = foundation::makeRect(area.minX(), lineTop, area.size.width, font.lineHeight());
    // In a flipped context y grows downward, so the baseline is the line top plus the ascender.
    // Unflipped, the line's top is maxY, and the baseline lies an ascender below it. The result is
    // rounded to a whole pixel.
    double baseline = std::round(context.isFlipped() ? lineTop + font.ascender() : line.maxY() - font.ascender());
    GraphicsStateGuard guard(context);
    context.clipToRect(area);

    // An empty text shows the placeholder, cut to fit, and a caret at the left edge while editing;
    // there is nothing to scroll, so the scroll is reset.
    if (text.empty()) {
        scrollX_ = 0;
        if (!placeholder_.empty())
            context.drawText(truncatedTail(foundation::utf8ToUtf16(placeholder_), font, area.size.width), font,
                             {area.minX(), baseline}, *paletteColor("placeholderTextColor"));
        if (editing) style::paintCaret(context, area.minX(), line.minY(), line.maxY());
        return;
    }

    TextRange sel = editor_.selectedRange();
    double textWidth = font.widthOfString(text);
    if (editing) {
        // The caret is taken to be the selection's end.
        std::size_t caret = sel.location + sel.length;
        scrollToShowCaret(font.widthOfString(std::u16string_view(text).substr(0, caret)), textWidth, area.size.width);
    } else {
        scrollX_ = 0;
    }
    // x0 is where the first character lands after scrolling; the selection, text and caret are all
    // placed from it.
    double x0 = area.minX() - scrollX_;
    if (editing && sel.length > 0) {
        std::u16string_view view(text);
        double from = font.widthOfString(view.substr(0, sel.location));
        double to = font.widthOfString(view.substr(0, sel.location + sel.length));
        // The selection band runs from the width of the text before the selection to the width
        // through its end.
        style::paintTextSelection(context, foundation::makeRect(x0 + from, line.minY(), to - from, line.size.height), true);
    }
    std::shared_ptr<const Color> color = textColor_ ? textColor_ : paletteColor("labelColor");
    // A disabled editable field draws in the disabled colour, over any textColor_; a disabled
    // label keeps its own colour.
    if (!isEnabled() && editable_) color = paletteColor("disabledControlTextColor");
    // Text is truncated only when not editing, and all three truncating modes cut the tail. Other
    // modes draw the whole text, clipped to the area.
    bool truncates = !editing && (lineBreakMode_ == LineBreakMode::TruncatingTail ||
                                  lineBreakMode_ == LineBreakMode::TruncatingMiddle ||
                                  lineBreakMode_ == LineBreakMode::TruncatingHead);
    context.drawText(truncates ? truncatedTail(text, font, area.size.width) : text, font, {x0, baseline}, *color);
    if (editing && sel.length == 0) {
        // The caret sits at the width of the text before it, from x0.
        double caretX = x0 + font.widthOfString(std::u16string_view(text).substr(0, sel.location));
        style::paintCaret(context, caretX, line.minY(), line.maxY());
    }
}

void TextField::copy() {
    TextRange sel = editor_.selectedRange();
    // The selected code units are copied as they are; an empty selection leaves the pasteboard
    // untouched, and copy does not require editing.
    if (sel.length > 0) Pasteboard::general().setString(editor_.string().substr(sel.location, sel.length));
}

void TextField::cut() {
    if (!isEditing() || !editable_ || editor_.selectedRange().length == 0) return;
    copy();
    // The cut goes through the editor's insertText with an empty string. The delegate hears of it,
    // but didInsertTextByUser is not called.
    editor_.insertText(u"");
    userChangedText();
}

void TextField::paste() {
    if (!isEditing() || !editable_) return;
    // The pasteboard may answer later; the weak pointer lets a field freed in the meantime drop
    // the text.
    std::weak_ptr<TextField> weak = self<TextField>();
    Pasteboard::general().readString([weak](std::optional<std::u16string> text) {
        auto field = weak.lock();
        if (!field || !text || text->empty()) return;
        // A field holds one line: a pasted text's line breaks become spaces.
        std::u16string line = *text;
        for (auto& c : line)
            if (c == u'\n' || c == u'\r') c = u' ';
        // insertText checks again that the field is being edited and is editable, since either may
        // have changed before the text arrived.
        field->insertText(line);
    });
}

bool TextField::respondsToSelector(const std::string& selector) const {
    // Edit menu items answer yes only when their action would act now; for example, copy needs a
    // non-empty selection while editing.
    if (selector == "copy") return isEditing() && editor_.selectedRange().length > 0;
    if (selector == "cut") return isEditing() && editable_ && editor_.selectedRange().length > 0;
    if (selector == "paste") return isEditing() && editable_;
    if (selector == "selectAll") return isEditing();
    if (selector == "undo") return isEditing() && editable_ && editor_.canUndo();
    if (selector == "redo") return isEditing() && editable_ && editor_.canRedo();
    return Control::respondsToSelector(selector);
}

bool TextField::performSelector(const std::string& selector, const foundation::ObjectPtr& sender) {
    // selectAll goes through doCommandBySelector, so the delegate may take it. Every selector
    // handled here returns true, even when its action does nothing.
    if (selector == "copy") copy();
    else if (selector == "cut") cut();
    else if (selector == "paste") paste();
    else if (selector == "selectAll") doCommandBySelector(selector);
    else if (selector == "undo" || selector == "redo") undoOrRedo(selector == "undo");
    else return Control::performSelector(selector, sender);
    return true;
}

void TextField::undoOrRedo(bool undo) {
    if (!isEditing() || !editable_) return;
    setNeedsDisplay();
    // The delegate hears of the change only when the editor reports that a step was applied.
    if (undo ? editor_.undo() : editor_.redo()) userChangedText();
}

Size TextField::intrinsicContentSize() const {
    auto font = font_ ? font_ : Font::systemFontOfSize(Font::kDefaultSystemFontSize);
    // Rounded up to whole points: a width of 40.2 and a line height of 14.5 give 41 by 15.
    return Size{std::ceil(font->widthOfString(editor_.string())), std::ceil(font->lineHeight())};
}

}  // namespace vlm::appkit
