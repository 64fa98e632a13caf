#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/color.h"
#include "platform/appkit/scroll_view.h"
#include "platform/appkit/text/layout_manager.h"
#include "platform/appkit/text/text_container.h"
#include "platform/appkit/text/text_storage.h"
#include "platform/appkit/text_view_delegate.h"
#include "platform/appkit/view.h"
#include "text_input/VLMMacBackingTextView.h"
#include "text_input/VLMMacPassthroughLabel.h"

namespace vlm::text_input {

// The multiline editor: a scrollable plain-text view with a placeholder line over it. It
// measures the height its content needs, fits the text view to the visible area, shows a
// vertical scroller only when an auto-growing box has passed its height limit, and reports
// user edits, Return submits and content height moves through its callbacks. It never
// changes its own size: whoever hears the height reports grows the box. Main thread only.
class VLMMacTextViewContentView : public appkit::View, public appkit::TextViewDelegate {
public:
    // The text is handed over as the text view's storage: the receiver reads it in the form
    // it keeps (UTF-8 for an event), so a long text is copied once, not once per layer.
    using TextCallback = std::function<void(const appkit::TextStorage& text)>;
    using ContentHeightCallback = std::function<void(double width, double height, std::int64_t textLength)>;

    static constexpr double kTextContainerInset = 8;
    static constexpr std::size_t kLargeInsertionLength = 32;
    static constexpr double kDefaultFontSize = 13;
    static constexpr double kHysteresis = 0.5;
    // Consecutive deferred re-measures allowed while non-empty text keeps measuring no
    // taller than an empty box; the next real change allows them again.
    static constexpr int kMaxEmptyBoxRemeasures = 3;

    static std::shared_ptr<VLMMacTextViewContentView> create(appkit::Rect frame);
    explicit VLMMacTextViewContentView(appkit::Rect frame);

    const char* className() const override { return "VLMMacTextViewContentView"; }
    // Flipped, so the placeholder's top offset counts down from the top edge.
    bool isFlipped() const override { return true; }

    void setInitialText(std::optional<std::u16string> text);
    void setTextProgrammatically(std::optional<std::u16string> text);
    void setPlaceholder(std::optional<std::u16string> placeholder);
    void setEditable(bool editable);
    void setAutoGrow(bool autoGrow);
    void setMaxHeight(double maxHeight);
    void setTextColor(std::shared_ptr<const appkit::Color> color);
    void setPlaceholderTextColor(std::shared_ptr<const appkit::Color> color);
    void setFontSize(double fontSize);
    void setInputAccessibilityIdentifier(std::string identifier);
    void setInputAccessibilityLabel(std::string label);
    void focusInput();
    void resetForRecycle();

    void setOnChangeText(TextCallback callback) { _onChangeText = std::move(callback); }
    void setOnSubmitText(TextCallback callback) { _onSubmitText = std::move(callback); }
    void setOnContentHeightChange(ContentHeightCallback callback) { _onContentHeightChange = std::move(callback); }

    const std::u16string& initialText() const { return _initialText; }
    const std::u16string& placeholder() const { return _placeholder; }
    bool isEditable() const { return _editable; }
    bool autoGrow() const { return _autoGrow; }
    double maxHeight() const { return _maxHeight; }
    const std::shared_ptr<const appkit::Color>& textColor() const { return _textColor; }
    const std::shared_ptr<const appkit::Color>& placeholderTextColor() const { return _placeholderTextColor; }
    double fontSize() const { return _fontSize; }
    const TextCallback& onChangeText() const { return _onChangeText; }
    const TextCallback& onSubmitText() const { return _onSubmitText; }
    const ContentHeightCallback& onContentHeightChange() const { return _onContentHeightChange; }

    // The parts, for inspection.
    const std::shared_ptr<appkit::ScrollView>& scrollView() const { return _scrollView; }
    const std::shared_ptr<VLMMacBackingTextView>& textView() const { return _textView; }
    const std::shared_ptr<VLMMacPassthroughLabel>& placeholderLabel() const { return _placeholderLabel; }
    // The visible text area: the clip view's bounds size (zero without a clip view).
    appkit::Size clipSize() const;

    // Measurement.
    void updateContentSizeIfNeeded();
    double calculateContentHeightFast();
    double calculateContentHeightComplexForWidth(double width);
    void scheduleMeasure();
    void layout() override;
    void viewDidMoveToWindow() override;

    // Responder and mouse routing: the text view stands in for the editor.
    bool acceptsFirstResponder() const override;
    std::shared_ptr<appkit::Responder> responder() const { return _textView; }
    // Tab into the editor gives key focus to the text view itself.
    std::shared_ptr<appkit::Responder> keyViewResponder() const override { return responder(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool acceptsFirstMouse(const appkit::Event& /*event*/) const { return true; }
    std::shared_ptr<appkit::View> hitTest(appkit::Point pointInSuperview) override;
    void mouseDown(const appkit::Event& e) override;
    void mouseDragged(const appkit::Event& e) override;
    void mouseUp(const appkit::Event& e) override;

    // Text view delegate.
    void textDidChange(appkit::TextView& textView) override;
    bool textShouldChangeTextInRange(appkit::TextView& textView, appkit::TextRange range,
                                     const std::u16string& replacement) override;
    bool doCommandBySelector(appkit::TextView& textView, const std::string& selector) override;

protected:
    bool hasCustomHitTest() const override { return true; }

private:
    void setUp();
    void updatePlaceholderVisibility();
    // Gives the text view's container the available text width for a clip width (with the
    // 0.5 hysteresis) and answers that width.
    double applyAvailableWidth(double clipWidth);

    std::shared_ptr<appkit::ScrollView> _scrollView;
    std::shared_ptr<VLMMacBackingTextView> _textView;
    std::shared_ptr<VLMMacPassthroughLabel> _placeholderLabel;
    std::shared_ptr<appkit::LayoutManager> _measurementLayoutManager;
    std::shared_ptr<appkit::TextContainer> _measurementTextContainer;
    bool _settingText = false;
    bool _hasUserEdited = false;
    bool _measureScheduled = false;
    bool _needsMeasureAfterLayout = false;
    bool _forceComplexMeasurement = false;
    double _lastAvailableWidth = 0;
    double _lastContentHeight = 0;
    bool _editable = true;
    bool _autoGrow = false;
    TextCallback _onChangeText;
    TextCallback _onSubmitText;
    ContentHeightCallback _onContentHeightChange;
    std::u16string _initialText;
    std::u16string _placeholder;
    double _maxHeight = 0;
    std::shared_ptr<const appkit::Color> _textColor;
    std::shared_ptr<const appkit::Color> _placeholderTextColor;
    double _fontSize = kDefaultFontSize;
    int _emptyBoxRemeasures = 0;
};

}  // namespace vlm::text_input
