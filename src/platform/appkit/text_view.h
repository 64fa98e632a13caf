#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/color.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/text/layout_manager.h"
#include "platform/appkit/text/text_container.h"
#include "platform/appkit/text/text_storage.h"
#include "platform/appkit/text_view_delegate.h"
#include "platform/appkit/text_view_line.h"
#include "platform/appkit/view.h"

namespace vlm::appkit {

enum class FocusRingType { Default, None, Exterior };

// Kinds of automatic text checking, as bits of a set.
enum TextCheckingType : std::uint64_t {
    kTextCheckingTypeSpelling = 1u << 1,
    kTextCheckingTypeGrammar = 1u << 2,
    kTextCheckingTypeLink = 1u << 5,
    kTextCheckingTypeQuote = 1u << 6,
    kTextCheckingTypeDash = 1u << 7,
    kTextCheckingTypeReplacement = 1u << 8,
    kTextCheckingTypeCorrection = 1u << 9,
};

// A plain-text editing view over the text system: its own text storage, layout manager and
// text container (laid out incrementally as the text changes), a selection, the editing
// commands of the key bindings, undo with typing coalesced into one step, and a delegate
// that may veto changes and handle commands. It is flipped: y grows down from the top.
//
// The text starts at the text container inset from the view's top-left corner. The view does
// not size itself to its text: its owner reads the layout and sets the frame; the resizable
// flags and the minimum and maximum sizes are kept for that owner. Main thread only.
class TextView : public View {
public:
    static std::shared_ptr<TextView> create(Rect frame = {});
    explicit TextView(Rect frame = {});
    ~TextView() override;

    bool isFlipped() const override { return true; }
    const char* className() const override { return "TextView"; }
    void setFrame(Rect frame) override;

    // The whole text. setString replaces it without asking or telling the delegate; it puts
    // the insertion point at the end and forgets the undo steps, which no longer apply.
    std::u16string string() const { return storage_->string(); }
    std::size_t length() const { return storage_->length(); }
    void setString(std::u16string_view text);

    // The font of the whole text; null until one is set (layout then uses the 13-point
    // system font).
    const std::shared_ptr<const Font>& font() const { return storage_->font(); }
    void setFont(std::shared_ptr<const Font> font) {
        storage_->setFont(std::move(font));
        setNeedsDisplay();
    }
    const std::shared_ptr<const Color>& textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<const Color> color) {
        textColor_ = std::move(color);
        setNeedsDisplay();
    }
    const std::shared_ptr<const Color>& insertionPointColor() const { return insertionPointColor_; }
    void setInsertionPointColor(std::shared_ptr<const Color> color) {
        insertionPointColor_ = std::move(color);
        setNeedsDisplay();
    }

    bool isEditable() const { return editable_; }
    // A view that becomes editable becomes selectable too, as editing needs a selection.
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    // A view that stops being selectable stops being editable.
    void setSelectable(bool selectable);
    bool isRichText() const { return richText_; }
    void setRichText(bool on) { richText_ = on; }
    bool importsGraphics() const { return importsGraphics_; }
    void setImportsGraphics(bool on) { importsGraphics_ = on; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool on) {
        drawsBackground_ = on;
        setNeedsDisplay();
    }
    FocusRingType focusRingType() const { return focusRingType_; }
    void setFocusRingType(FocusRingType type) { focusRingType_ = type; }
    bool usesFindBar() const { return usesFindBar_; }
    void setUsesFindBar(bool on) { usesFindBar_ = on; }
    bool isAccessibilityEnabled() const { return accessibilityEnabled_; }
    void setAccessibilityEnabled(bool on) { accessibilityEnabled_ = on; }

    // The margin between the view's edges and the text container.
    Size textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(Size inset);
    const std::shared_ptr<TextContainer>& textContainer() const { return container_; }
    const std::shared_ptr<LayoutManager>& layoutManager() const { return layoutManager_; }
    const std::shared_ptr<TextStorage>& textStorage() const { return storage_; }

    bool isHorizontallyResizable() const { return horizontallyResizable_; }
    void setHorizontallyResizable(bool on) { horizontallyResizable_ = on; }
    bool isVerticallyResizable() const { return verticallyResizable_; }
    void setVerticallyResizable(bool on) { verticallyResizable_ = on; }
    Size minSize() const { return minSize_; }
    void setMinSize(Size size) { minSize_ = size; }
    Size maxSize() const { return maxSize_; }
    void setMaxSize(Size size) { maxSize_ = size; }

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The selection. A range reaching past the text is cut to it; location kNotFound with
    // length 0 selects nothing (typing then goes to the end of the text).
    TextRange selectedRange() const { return selectedRange_; }
    void setSelectedRange(TextRange range);

    // Undo of the user's edits. Consecutive typing (characters, line breaks and the delete
    // keys next to what was just typed) forms one step, as desktop text views group it; the
    // step ends at a selection change, an edit that is not typing (a paste, an undo), a pause
    // of kTypingPauseSeconds on the platform clock, or breakUndoCoalescing.
    static constexpr double kTypingPauseSeconds = 2.0;
    bool allowsUndo() const { return allowsUndo_; }
    void setAllowsUndo(bool on);
    void breakUndoCoalescing() { coalescing_ = Coalescing::None; }
    bool canUndo() const { return !undoSteps_.empty(); }
    bool canRedo() const { return !redoSteps_.empty(); }
    void undo();
    void redo();

    // A user's edit of a range, as the editing commands make it: asks the delegate, replaces,
    // moves the insertion point after the new text and tells the delegate. False when the
    // view is not editable or the delegate refused.
    bool replaceRangeAsUser(TextRange range, const std::u16string& replacement);
    // Inserts text over the selection as one edit of its own, as pasting does.
    void paste(const std::u16string& text);

    // Spelling, grammar and the other automatic text checking of this view. The toggles of
    // the base flip the flag here and make it the starting value of later text views, as the
    // system's choice is.
    bool isAutomaticSpellingCorrectionEnabled() const { return automaticSpellingCorrection_; }
    void setAutomaticSpellingCorrectionEnabled(bool on) { automaticSpellingCorrection_ = on; }
    bool isContinuousSpellCheckingEnabled() const { return continuousSpellChecking_; }
    void setContinuousSpellCheckingEnabled(bool on) { continuousSpellChecking_ = on; }
    bool isGrammarCheckingEnabled() const { return grammarChecking_; }
    void setGrammarCheckingEnabled(bool on) { grammarChecking_ = on; }
    bool isAutomaticDataDetectionEnabled() const { return automaticDataDetection_; }
    void setAutomaticDataDetectionEnabled(bool on) { automaticDataDetection_ = on; }
    std::uint64_t enabledTextCheckingTypes() const { return enabledTextCheckingTypes_; }
    virtual void setEnabledTextCheckingTypes(std::uint64_t types) { enabledTextCheckingTypes_ = types; }
    virtual void toggleAutomaticSpellingCorrection();
    virtual void toggleContinuousSpellChecking();
    virtual void toggleGrammarChecking();

    // The character index nearest to a point of the view (flipped, top-left coordinates).
    std::size_t characterIndexForPoint(Point pointInView);
    // The insertion point's rectangle for an index, in the view: one line tall, one point wide.
    Rect caretRectForIndex(std::size_t index);
    // Scrolls the enclosing clip view, if any, so that the caret at the range's moving end
    // is in view. Every edit and movement of the user does it.
    void scrollRangeToVisible(TextRange range);

    // Responder: a selectable view takes the keyboard; keys go through the key bindings.
    // A click places the insertion point, a double-click selects a word, a triple-click a
    // paragraph, Shift extends the selection; a drag selects by what its press selected,
    // scrolling on a timer while the pointer is past the visible part's top or bottom.
    bool acceptsFirstResponder() const override { return selectable_; }
    // The insertion point shows while the view has the keyboard.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void keyDown(const Event& e) override;
    void windowKeyStatusDidChange() override;

    // The insertion point blinks while the view is first responder in the key window and
    // the person works: on for kCaretBlinkInterval, off as long, steady (shown) once
    // kCaretSteadyAfter has passed without input on the platform clock, so an idle host
    // does not wake up.
    static constexpr std::chrono::milliseconds kCaretBlinkInterval{500};
    static constexpr std::chrono::seconds kCaretSteadyAfter{10};
    bool isCaretShown() const { return caretOn_; }
    bool isCaretBlinking() const { return blinkTimer_ != 0; }
    // Stops the blinking of the caret that blinks now, if any, showing it steadily until the
    // next input; answers whether that changed what is shown (pictures are taken so).
    static bool showCaretSteadily();
    void insertText(const std::u16string& text) override;
    void doCommandBySelector(const std::string& selector) override;
    void mouseDown(const Event& e) override;
    void mouseDragged(const Event& e) override;
    void mouseUp(const Event& e) override;
    // A middle click pastes the primary selection where it lands.
    void otherMouseDown(const Event& e) override;
    // An I-beam over a selectable text.
    void resetCursorRects() override;
    // How often a drag past the edge scrolls, and how far at most each time.
    static constexpr std::chrono::milliseconds kAutoscrollInterval{50};
    static constexpr double kMaxAutoscrollStep = 48;

    // The clipboard: the selected text to the general pasteboard, cut also removes it as an
    // edit, paste replaces the selection with the pasteboard's text when it arrives.
    void copy();
    void cut();
    void paste();

    // Menu actions: "undo", "redo", "selectAll", "copy", "cut", "paste" (each only while it
    // can act) and the three toggles.
    bool respondsToSelector(const std::string& selector) const override;

    // The background, the selection, the lines that meet the dirty rectangle (only those
    // are shaped) and the insertion point while the view has the keyboard.
    void drawRect(GraphicsContext& context, Rect dirty) override;
    bool performSelector(const std::string& selector, const foundation::ObjectPtr& sender) override;

private:
    enum class Coalescing { None, Typing };
    // One undoable change: `inserted` now stands at `location` where `removed` stood.
    struct UndoStep {
        std::size_t location = 0;
        std::u16string removed;
        std::u16string inserted;
    };

    bool editAsUser(TextRange range, const std::u16string& replacement, Coalescing kind);
    // The view's band over the paragraphs holding `from` and `to`: what an edit between them repaints.
    Rect damageBand(std::size_t from, std::size_t to);
    void recordUndo(TextRange range, std::u16string removed, const std::u16string& replacement, Coalescing kind);
    bool applyUndoStep(std::vector<UndoStep>& from, std::vector<UndoStep>& to);
    void applyContainerWidth();
    // The insertion point, or the end of the text when nothing is selected.
    TextRange effectiveSelection() const;
    std::size_t indexAfter(std::size_t index) const;
    std::size_t indexBefore(std::size_t index) const;
    // The storage's font, or the system font the layout uses when it has none.
    const Font& shownFont() const;
    bool handleCommand(const std::string& selector);
    // The key bindings' movements ("moveUp", "moveWordRight", "pageDown", ... and each
    // "AndModifySelection"): false for any other selector.
    bool handleMovement(const std::string& selector);
    // The end of the selection that moves when it is extended.
    std::size_t movingEnd() const;
    TextViewLine lineAt(std::size_t index);
    // One caret position to the left or right as the text is shown (visual order).
    std::size_t visualStep(std::size_t index, bool toRight);
    // The caret `dy` points above or below, at the goal column.
    std::size_t verticalStep(std::size_t index, double dy);
    // The end of this or the next word (forward), or the start of this or the previous one.
    std::size_t wordStep(std::size_t index, bool forward);
    // The height a page up or down moves: the visible part of the view.
    double pageHeight() const;

    // What a press selects and a drag from it extends by.
    enum class Granularity { Character, Word, Paragraph };
    TextRange rangeAt(std::size_t index, Granularity granularity);
    // Extends the dragged selection to a point of the window, scrolling first when it lies
    // above or below the visible part.
    void dragTo(Point windowPoint);
    void stopAutoscroll();
    // What the user selected becomes the primary selection, as X11 programs offer it.
    void offerPrimarySelection();
    struct Drag {
        bool active = false;
        Granularity granularity = Granularity::Character;
        TextRange origin;  // what the press selected: the selection always holds it
        Point windowPoint;
        std::uint64_t autoscrollTimer = 0;       // the main queue's timer, 0 when none waits
        std::uint64_t autoscrollGeneration = 0;  // tells a stale timer from the one waiting
    };
    // Selects from the anchor to `index`.
    void selectTo(std::size_t index);
    void didChangeText();

    std::shared_ptr<TextStorage> storage_;
    std::shared_ptr<LayoutManager> layoutManager_;
    std::shared_ptr<TextContainer> container_;
    std::shared_ptr<const Color> textColor_;
    std::shared_ptr<const Color> insertionPointColor_;
    bool editable_ = true;
    bool selectable_ = true;
    bool richText_ = true;
    bool importsGraphics_ = false;
    bool drawsBackground_ = true;
    FocusRingType focusRingType_ = FocusRingType::Default;
    bool usesFindBar_ = false;
    bool accessibilityEnabled_ = true;
    Size textContainerInset_{};
    bool horizontallyResizable_ = false;
    bool verticallyResizable_ = true;
    Size minSize_{};
    Size maxSize_{};
    std::weak_ptr<TextViewDelegate> delegate_;
    TextRange selectedRange_{};
    std::size_t anchor_ = 0;  // the fixed end of a selection being extended
    // Where vertical moves keep the caret (the view's x), until another move or an edit.
    std::optional<double> goalX_;
    Drag drag_;
    bool caretOn_ = true;
    std::uint64_t blinkTimer_ = 0;       // the main queue's timer, 0 when none waits
    std::uint64_t blinkGeneration_ = 0;  // tells a stale timer from the one waiting
    double lastInput_ = 0;  // platform clock, seconds
    // Whether the caret may blink now: first responder of the key window (or becoming it),
    // nothing selected.
    bool caretMayBlink(bool becomingFirstResponder = false) const;
    // Input happened: the caret shows and blinks from now on, as long as it may.
    void restartCaretBlink(bool becomingFirstResponder = false);
    void stopCaretBlink();
    void scheduleCaretBlink();
    void blinkCaret();
    void setNeedsDisplayOfCaret();
    bool allowsUndo_ = false;
    Coalescing coalescing_ = Coalescing::None;
    double lastTypingTime_ = 0;  // platform clock, seconds
    std::vector<UndoStep> undoSteps_;
    std::vector<UndoStep> redoSteps_;
    bool automaticSpellingCorrection_;
    bool continuousSpellChecking_;
    bool grammarChecking_;
    bool automaticDataDetection_ = false;
    std::uint64_t enabledTextCheckingTypes_ = 0;
};

}  // namespace vlm::appkit
