// The measuring side of the editor: the measurement pass, fast and complex measuring, the
// deferred pass and the layout pass.
#include <algorithm>
#include <cmath>

#include "platform/appkit/text/font.h"
#include "platform/dispatch/main_queue.h"
#include "text_input/VLMMacTextViewContentView.h"

namespace vlm::text_input {

using foundation::kUnbounded;

appkit::Size VLMMacTextViewContentView::clipSize() const {
    auto clip = _scrollView ? _scrollView->contentView() : nullptr;
    return clip ? clip->bounds().size : appkit::Size{};
}

double VLMMacTextViewContentView::applyAvailableWidth(double clipWidth) {
    double available = std::max(1.0, clipWidth - 2 * _textView->textContainerInset().width);
    if (std::abs(_lastAvailableWidth - available) >= kHysteresis) {
        _lastAvailableWidth = available;
        auto container = _textView->textContainer();
        container->setContainerSize(appkit::Size{available, kUnbounded});
        container->setWidthTracksTextView(false);
        if (auto layoutManager = _textView->layoutManager()) layoutManager->textContainerChangedGeometry(*container);
        _emptyBoxRemeasures = 0;  // a new width is a real change
    }
    return available;
}

void VLMMacTextViewContentView::updateContentSizeIfNeeded() {
    appkit::Size clip = clipSize();
    if (!std::isfinite(clip.width) || clip.width <= 1) {
        _needsMeasureAfterLayout = true;
        return;
    }
    double available = applyAvailableWidth(clip.width);

    double content = _forceComplexMeasurement ? calculateContentHeightComplexForWidth(available)
                                              : calculateContentHeightFast();
    _forceComplexMeasurement = false;
    if (!std::isfinite(content)) return;

    // Non-empty text measuring no taller than an empty box was measured too early: measure
    // again later, but only a few times in a row, as a box too narrow for any text would
    // otherwise keep the main queue busy for ever.
    double emptyBoxHeight = std::ceil(2 * _textView->textContainerInset().height) + 1;
    if (_textView->length() > 0 && content <= emptyBoxHeight) {
        if (_emptyBoxRemeasures < kMaxEmptyBoxRemeasures) {
            ++_emptyBoxRemeasures;
            scheduleMeasure();
        }
        return;
    }
    _emptyBoxRemeasures = 0;

    // Keep the text view at least as tall as the visible area, so every click lands in it.
    double visibleHeight = std::isfinite(clip.height) ? clip.height : 0;
    double target = std::max(content, visibleHeight);
    appkit::Rect frame = _textView->frame();
    if (std::abs(frame.size.height - target) >= kHysteresis || std::abs(frame.size.width - clip.width) >= kHysteresis)
        _textView->setFrame(appkit::Rect{frame.origin, appkit::Size{clip.width, target}});

    // The scroller follows its rule even when the height stays put, so that turning autoGrow
    // off, lowering the limit or a reset takes away a scroller shown before.
    bool wantsScroller = _autoGrow && _maxHeight > 0 && content > _maxHeight + kHysteresis;
    bool heightMoved = std::abs(content - _lastContentHeight) >= kHysteresis;
    if (!heightMoved && _scrollView->hasVerticalScroller() == wantsScroller) return;
    if (heightMoved) _lastContentHeight = content;

    bool hadScroller = _scrollView->hasVerticalScroller();
    _scrollView->setHasVerticalScroller(wantsScroller);
    if (hadScroller != wantsScroller) {
        // The clip width just changed: measure again at the new width before reporting.
        _scrollView->tile();
        scheduleMeasure();
        return;
    }

    if (_onContentHeightChange) _onContentHeightChange(0, content, static_cast<std::int64_t>(_textView->length()));
}

double VLMMacTextViewContentView::calculateContentHeightFast() {
    auto layoutManager = _textView->layoutManager();
    auto container = _textView->textContainer();
    if (!layoutManager || !container) return 0;
    // Incremental: only the paragraphs edited since the last pass are laid out again.
    layoutManager->ensureLayoutForTextContainer(*container);
    double used = layoutManager->usedRectForTextContainer(*container).size.height;
    return std::max(0.0, std::ceil(used + 2 * _textView->textContainerInset().height));
}

double VLMMacTextViewContentView::calculateContentHeightComplexForWidth(double width) {
    if (!_measurementLayoutManager || !_measurementTextContainer) return 0;
    if (!std::isfinite(width) || width <= 1) return 0;
    _measurementTextContainer->setSize(appkit::Size{width, kUnbounded});
    // The private layout reads the text view's own text, so the text is in memory once, in
    // the text view's font (setFontSize gives it one); it keeps a layout of its own, which
    // the edits since the last complex pass bring up to date paragraph by paragraph: the
    // result is that of laying the whole text out afresh.
    appkit::TextStorage& source = *_textView->textStorage();
    if (_measurementLayoutManager->textStorage() != &source) source.addLayoutManager(_measurementLayoutManager);
    _measurementLayoutManager->ensureLayoutForTextContainer(*_measurementTextContainer);
    double used = _measurementLayoutManager->usedRectForTextContainer(*_measurementTextContainer).size.height;
    return std::max(0.0, std::ceil(used + 2 * _textView->textContainerInset().height));
}

void VLMMacTextViewContentView::scheduleMeasure() {
    if (_measureScheduled) return;
    _forceComplexMeasurement = true;
    _measureScheduled = true;
    auto self = std::static_pointer_cast<VLMMacTextViewContentView>(shared_from_this());
    dispatch::MainQueue::shared().async([self] {
        self->_measureScheduled = false;
        self->updateContentSizeIfNeeded();
    });
}

void VLMMacTextViewContentView::layout() {
    View::layout();
    appkit::Size clip = clipSize();
    if (!(clip.width > 0 && std::isfinite(clip.width))) return;
    _textView->setFrame(appkit::Rect{{0, 0}, clip});
    applyAvailableWidth(clip.width);
    updateContentSizeIfNeeded();
    if (_needsMeasureAfterLayout && !_measureScheduled) {
        _needsMeasureAfterLayout = false;
        scheduleMeasure();
    }
}

void VLMMacTextViewContentView::viewDidMoveToWindow() {
    View::viewDidMoveToWindow();
    scheduleMeasure();
}

}  // namespace vlm::text_input
