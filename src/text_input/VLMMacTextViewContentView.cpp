/*
 * Builds the multiline editor's view tree, a borderless scroll view holding a plain-text backing
 * view with a one-line placeholder label over it, and routes text changes, Return presses, focus
 * and mouse events between them. create() constructs the view and then calls setUp(), which needs
 * shared_from_this to register the view as the text view's delegate and to pin constraints to it.
 * Text arrives as initial text, which applies only until the user edits, or programmatically; both
 * paths pass through setTextProgrammatically, whose _settingText flag lets textDidChange tell
 * programmatic changes from user edits. resetForRecycle returns every flag and property to its
 * default so the view can be reused.
 */
#include "text_input/VLMMacTextViewContentView.h"

#include <cmath>

#include "platform/appkit/application.h"
#include "platform/appkit/layout_constraint.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/window.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::text_input {

using appkit::LayoutAttribute;
using appkit::LayoutConstraint;
using appkit::LayoutRelation;
using foundation::kUnbounded;

// Setup runs after construction because shared_from_this only works once a shared_ptr owns the
// object, which is not yet so inside the constructor.
std::shared_ptr<VLMMacTextViewContentView> VLMMacTextViewContentView::create(appkit::Rect frame) {
    auto view = std::make_shared<VLMMacTextViewContentView>(frame);
    view->setUp();
    return view;
}

VLMMacTextViewContentView::VLMMacTextViewContentView(appkit::Rect frame) : appkit::View(frame) {}

void VLMMacTextViewContentView::setUp() {
    setWantsLayer(true);

    _scrollView = appkit::ScrollView::create();
    _scrollView->setTranslatesAutoresizingMaskIntoConstraints(false);
    _scrollView->setDrawsBackground(false);
    _scrollView->setBorderType(appkit::BorderType::None);
    _scrollView->setHasHorizontalScroller(false);
    _scrollView->setHasVerticalScroller(false);
    _scrollView->setAutohidesScrollers(true);

    _textView = std::make_shared<VLMMacBackingTextView>();
    // Unlike its siblings, the document view sizes by autoresizing mask: its width follows the
    // clip view, while vertical resizability and the unbounded maximum size let its height grow
    // with the text.
    _textView->setTranslatesAutoresizingMaskIntoConstraints(true);
    _textView->setAutoresizingMask(appkit::kViewWidthSizable);
    // With this view as delegate, the text view's change, insertion and command calls reach
    // textDidChange, textShouldChangeTextInRange and doCommandBySelector below.
    _textView->setDelegate(std::static_pointer_cast<VLMMacTextViewContentView>(shared_from_this()));
    _textView->setDrawsBackground(false);
    _textView->setFocusRingType(appkit::FocusRingType::None);
    _textView->setUsesFindBar(false);
    _textView->setRichText(false);
    _textView->setImportsGraphics(false);
    _textView->setAllowsUndo(true);
    // An inset of 8 on both axes and zero line padding put the first glyph 8 from the left and
    // top, which is where the placeholder label's constraints place it.
    _textView->setTextContainerInset(appkit::Size{kTextContainerInset, kTextContainerInset});
    _textView->textContainer()->setLineFragmentPadding(0);
    _textView->setMaxSize(appkit::Size{kUnbounded, kUnbounded});
    _textView->setVerticallyResizable(true);
    _textView->setHorizontallyResizable(false);
    // The container is unbounded in height so text is never cut, and width tracking makes lines
    // wrap at the text view's current width.
    _textView->textContainer()->setContainerSize(appkit::Size{kUnbounded, kUnbounded});
    _textView->textContainer()->setWidthTracksTextView(true);
    _scrollView->setDocumentView(_textView);

    // A separate layout manager and container for measuring; the container starts at zero width
    // and unbounded height, and copies the text view's padding (0) so measured line breaks match
    // the displayed ones.
    _measurementLayoutManager = std::make_shared<appkit::LayoutManager>();
    _measurementTextContainer = std::make_shared<appkit::TextContainer>(appkit::Size{0, kUnbounded});
    _measurementTextContainer->setLineFragmentPadding(_textView->textContainer()->lineFragmentPadding());
    _measurementLayoutManager->addTextContainer(_measurementTextContainer);

    _placeholderLabel = std::make_shared<VLMMacPassthroughLabel>();
    _placeholderLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    _placeholderLabel->setBezeled(false);
    _placeholderLabel->setDrawsBackground(false);
    _placeholderLabel->setEditable(false);
    _placeholderLabel->setSelectable(false);
    _placeholderLabel->setLineBreakMode(appkit::LineBreakMode::TruncatingTail);
    _placeholderLabel->setMaximumNumberOfLines(1);
    // The label stays hidden until updatePlaceholderVisibility finds empty text and a non-empty
    // placeholder.
    _placeholderLabel->setHidden(true);

    addSubview(_scrollView);
    // Added after the scroll view, so the label lies above it and draws over the text area.
    addSubview(_placeholderLabel);

    auto self = std::static_pointer_cast<View>(shared_from_this());
    // The scroll view fills the editor; the label sits 8 in from leading and top, and its trailing
    // edge stays at least 8 inside, so a long placeholder truncates at the tail rather than
    // overflowing.
    LayoutConstraint::activate({
        LayoutConstraint::make(_scrollView, LayoutAttribute::Leading, LayoutRelation::Equal, self,
                               LayoutAttribute::Leading),
        LayoutConstraint::make(_scrollView, LayoutAttribute::Trailing, LayoutRelation::Equal, self,
                               LayoutAttribute::Trailing),
        LayoutConstraint::make(_scrollView, LayoutAttribute::Top, LayoutRelation::Equal, self, LayoutAttribute::Top),
        LayoutConstraint::make(_scrollView, LayoutAttribute::Bottom, LayoutRelation::Equal, self,
                               LayoutAttribute::Bottom),
        LayoutConstraint::make(_placeholderLabel, LayoutAttribute::Leading, LayoutRelation::Equal, self,
                               LayoutAttribute::Leading, kTextContainerInset),
        LayoutConstraint::make(_placeholderLabel, LayoutAttribute::Top, LayoutRelation::Equal, self,
                               LayoutAttribute::Top, kTextContainerInset),
        LayoutConstraint::make(_placeholderLabel, LayoutAttribute::Trailing, LayoutRelation::LessThanOrEqual, self,
                               LayoutAttribute::Trailing, -kTextContainerInset),
    });

    // Defaults are applied through the ordinary setters, so each part is configured the same way
    // later updates will configure it.
    resetForRecycle();
}

// Text flow.

void VLMMacTextViewContentView::setInitialText(std::optional<std::u16string> text) {
    // A null value becomes empty text. Once the user has edited, a new initial text is only stored
    // and does not replace what they typed.
    _initialText = text.value_or(std::u16string());
    if (!_hasUserEdited) setTextProgrammatically(_initialText);
}

void VLMMacTextViewContentView::setTextProgrammatically(std::optional<std::u16string> text) {
    std::u16string value = text.value_or(std::u16string());
    // Comparing lengths first spares a copy of a long text in the common case.
    if (value.size() == _textView->length() && value == _textView->string()) return;
    // The flag brackets setString so that a textDidChange delivered during it is not counted as a
    // user edit and fires no change callback.
    _settingText = true;
    _textView->setString(value);
    _settingText = false;
    // A real text change allows the empty-box re-measures again.
    _emptyBoxRemeasures = 0;
    updatePlaceholderVisibility();
    updateContentSizeIfNeeded();
    // Deferred measuring is requested only until the first user edit.
    if (!_hasUserEdited) scheduleMeasure();
}

void VLMMacTextViewContentView::textDidChange(appkit::TextView& textView) {
    // Notifications from any other text view are ignored.
    if (&textView != _textView.get()) return;
    _emptyBoxRemeasures = 0;
    updatePlaceholderVisibility();
    updateContentSizeIfNeeded();
    // Placeholder and size are updated for every change, but a programmatic change stops here, so
    // only user edits set _hasUserEdited and call _onChangeText.
    if (_settingText) return;
    _hasUserEdited = true;
    if (_onChangeText) _onChangeText(*_textView->textStorage());
}

bool VLMMacTextViewContentView::textShouldChangeTextInRange(appkit::TextView& textView, appkit::TextRange /*range*/,
                                                            const std::u16string& replacement) {
    // A long insertion (typically a paste) gets a complex re-measure after the fast one.
    if (&textView == _textView.get() && replacement.size() >= kLargeInsertionLength) scheduleMeasure();
    // Edits are never refused; this hook only schedules measuring. For example, pasting 40
    // characters (at least 32) schedules a measure, typing one does not.
    return true;
}

bool VLMMacTextViewContentView::doCommandBySelector(appkit::TextView& textView, const std::string& selector) {
    if (&textView != _textView.get()) return false;
    // Only the two newline commands are taken; any other command returns false and the text view
    // handles it.
    if (selector != "insertNewline" && selector != "insertNewlineIgnoringFieldEditor") return false;
    auto event = appkit::Application::shared().currentEvent();
    // Shift+Return returns false, so the text view inserts a newline instead of submitting.
    if (event && event->hasModifier(appkit::kShiftKeyMask)) return false;
    // Returning true consumes the Return, so no newline is inserted even when no submit callback
    // is set.
    if (_onSubmitText) _onSubmitText(*_textView->textStorage());
    return true;
}

void VLMMacTextViewContentView::updatePlaceholderVisibility() {
    // Visible only when the text is empty and the placeholder is not.
    _placeholderLabel->setHidden(_textView->length() > 0 || _placeholder.empty());
}

// Properties and styling.

void VLMMacTextViewContentView::setPlaceholder(std::optional<std::u16string> placeholder) {
    _placeholder = placeholder.value_or(std::u16string());
    // The label takes UTF-8, so the UTF-16 placeholder is converted here.
    _placeholderLabel->setStringValue(foundation::utf16ToUtf8(_placeholder));
    updatePlaceholderVisibility();
}

void VLMMacTextViewContentView::setEditable(bool editable) {
    _editable = editable;
    _textView->setEditable(editable);
    // Selection stays on even when read-only, so the text can still be selected and copied;
    // accessibility follows editability.
    _textView->setSelectable(true);
    _textView->setAccessibilityEnabled(editable);
    _textView->setTextColor(_textColor);
    _textView->setInsertionPointColor(_textColor);
}

void VLMMacTextViewContentView::setAutoGrow(bool autoGrow) {
    _autoGrow = autoGrow;
    updateContentSizeIfNeeded();
}

void VLMMacTextViewContentView::setMaxHeight(double maxHeight) {
    _maxHeight = maxHeight;
    updateContentSizeIfNeeded();
}

void VLMMacTextViewContentView::setTextColor(std::shared_ptr<const appkit::Color> color) {
    // A null colour falls back to labelColor, and the insertion point takes the same colour as the
    // text.
    _textColor = color ? std::move(color) : appkit::Color::labelColor();
    _textView->setTextColor(_textColor);
    _textView->setInsertionPointColor(_textColor);
}

void VLMMacTextViewContentView::setPlaceholderTextColor(std::shared_ptr<const appkit::Color> color) {
    // A null colour falls back to placeholderTextColor.
    _placeholderTextColor = color ? std::move(color) : appkit::Color::placeholderTextColor();
    _placeholderLabel->setTextColor(_placeholderTextColor);
}

void VLMMacTextViewContentView::setFontSize(double fontSize) {
    double size = fontSize > 0 ? fontSize : kDefaultFontSize;  // NaN is not > 0
    // The counter is reset only when the size really changes: 13 to 15 resets it, 13 to 13 does
    // not.
    if (size != _fontSize) _emptyBoxRemeasures = 0;
    _fontSize = size;
    auto font = appkit::Font::systemFontOfSize(size);
    // The same font goes to the label so the placeholder lines up with typed text.
    _textView->setFont(font);
    _placeholderLabel->setFont(font);
}

void VLMMacTextViewContentView::setInputAccessibilityIdentifier(std::string identifier) {
    _textView->setAccessibilityIdentifier(std::move(identifier));
}

void VLMMacTextViewContentView::setInputAccessibilityLabel(std::string label) {
    _textView->setAccessibilityLabel(std::move(label));
}

void VLMMacTextViewContentView::focusInput() {
    // Without a window this does nothing.
    if (auto w = window()) w->makeFirstResponder(_textView);
}

void VLMMacTextViewContentView::resetForRecycle() {
    _settingText = false;
    // _hasUserEdited is cleared before setInitialText below, so the empty initial text is actually
    // applied; _forceComplexMeasurement is set, not cleared.
    _hasUserEdited = false;
    _measureScheduled = false;
    _needsMeasureAfterLayout = false;
    _forceComplexMeasurement = true;
    _lastAvailableWidth = 0;
    _lastContentHeight = 0;
    _emptyBoxRemeasures = 0;
    setInitialText(std::u16string());
    setPlaceholder(std::u16string());
    setEditable(true);
    setAutoGrow(false);
    setMaxHeight(0);
    setTextColor(appkit::Color::labelColor());
    setPlaceholderTextColor(appkit::Color::placeholderTextColor());
    setFontSize(kDefaultFontSize);
    setTextProgrammatically(std::u16string());
}

// Responder and mouse routing.

bool VLMMacTextViewContentView::acceptsFirstResponder() const { return _textView->acceptsFirstResponder(); }

// Focus offered to the editor is passed to the text view, which decides.
bool VLMMacTextViewContentView::becomeFirstResponder() { return _textView->becomeFirstResponder(); }

bool VLMMacTextViewContentView::resignFirstResponder() {
    // A selectable text view drops its selection (location kNotFound, length 0) before it gives up
    // focus.
    if (_textView->isSelectable()) _textView->setSelectedRange(appkit::TextRange{appkit::kNotFound, 0});
    bool resigned = _textView->resignFirstResponder();
    // Only a successful resign breaks undo coalescing, so typing after refocusing becomes a
    // separate undo step.
    if (resigned) _textView->breakUndoCoalescing();
    return resigned;
}

std::shared_ptr<appkit::View> VLMMacTextViewContentView::hitTest(appkit::Point pointInSuperview) {
    auto hit = View::hitTest(pointInSuperview);
    // Hits on the editor itself, the scroll view or its clip view go to the text view; for
    // example, a click in the empty area below short text still reaches it. Any other hit is
    // returned unchanged.
    if (hit && (hit.get() == this || hit == _scrollView || hit == _scrollView->contentView())) return _textView;
    return hit;
}

void VLMMacTextViewContentView::mouseDown(const appkit::Event& e) {
    // Focus is taken before forwarding, so the text view handles the press already as first
    // responder.
    focusInput();
    _textView->mouseDown(e);
}

// Drags and releases are forwarded too, so a selection started in mouseDown completes in the text
// view.
void VLMMacTextViewContentView::mouseDragged(const appkit::Event& e) { _textView->mouseDragged(e); }

void VLMMacTextViewContentView::mouseUp(const appkit::Event& e) { _textView->mouseUp(e); }

}  // namespace vlm::text_input
