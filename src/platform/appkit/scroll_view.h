#pragma once

#include <memory>
#include <optional>

#include "platform/appkit/view.h"

namespace vlm::appkit {

// The clip view shows a part of its document view; its bounds origin is the scroll offset
// in the document's coordinates. It is flipped when its document view is.
class ClipView : public View {
public:
    using View::View;
    const char* className() const override { return "ClipView"; }
    bool isFlipped() const override;
    std::shared_ptr<View> documentView() const { return subviews().empty() ? nullptr : subviews().front(); }
    void scrollToPoint(Point point) { setBoundsOrigin(point); }
    // Its scroll view's scroller follows the offset and the document's size.
    void setBoundsOrigin(Point origin) override;

protected:
    void invalidateSubviewFrame(const View& subview) override;
};

enum class BorderType { None, Line, Bezel, Groove };

// A scroll view: a clip view filling it (less the vertical scroller, when shown) holding
// the document view.
class ScrollView : public View {
public:
    static constexpr double kScrollerWidth = 15;

    static std::shared_ptr<ScrollView> create(Rect frame = {});
    explicit ScrollView(Rect frame = {});
    const char* className() const override { return "ScrollView"; }

    std::shared_ptr<ClipView> contentView() const { return clipView_; }
    std::shared_ptr<View> documentView() const { return clipView_ ? clipView_->documentView() : nullptr; }
    void setDocumentView(const std::shared_ptr<View>& view);

    bool hasVerticalScroller() const { return hasVerticalScroller_; }
    void setHasVerticalScroller(bool on);
    bool hasHorizontalScroller() const { return hasHorizontalScroller_; }
    void setHasHorizontalScroller(bool on) { hasHorizontalScroller_ = on; }
    bool autohidesScrollers() const { return autohidesScrollers_; }
    void setAutohidesScrollers(bool on) { autohidesScrollers_ = on; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool on);
    BorderType borderType() const { return borderType_; }
    void setBorderType(BorderType type);

    // Lays the clip view out again for the scrollers now wanted.
    void tile();
    void setFrame(Rect frame) override;

    // The clip view scrolled or its document changed size: the scroller follows.
    virtual void reflectScrolledClipView(ClipView& clipView);
    // The vertical scroller's track and knob in the view (empty when not shown; the knob
    // is empty when the whole document is visible).
    Rect verticalScrollerRect() const;
    Rect verticalKnobRect() const;
    // How far the document can scroll vertically (0 when it fits).
    double maxVerticalOffset() const;
    // The wheel scrolls the document, kept within it; a document that fits passes it on.
    void scrollWheel(const Event& event) override;
    // The scroller: dragging its knob scrolls along; a press elsewhere on its track puts the
    // knob's middle under the pointer and drags from there.
    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void mouseUp(const Event& event) override;
    // The background when it draws one, a border, and the overlay scroller.
    void drawRect(GraphicsContext& context, Rect dirty) override;

protected:
    // Subclasses made with std::make_shared call this once to get their clip view.
    void ensureClipView();

private:
    // How far down the document the view is (0 at its top), and scrolling to such a place,
    // kept within the document.
    double offsetFromTop() const;
    void scrollToOffsetFromTop(double fromTop);
    // The knob's top at a height of the view, as a scroll position.
    void dragKnobTo(double knobTop);

    std::shared_ptr<ClipView> clipView_;
    // While the knob is dragged: the pointer's distance below the knob's top.
    std::optional<double> knobGrab_;
    bool hasVerticalScroller_ = false;
    bool hasHorizontalScroller_ = false;
    bool autohidesScrollers_ = false;
    bool drawsBackground_ = true;
    BorderType borderType_ = BorderType::None;
};

}  // namespace vlm::appkit
