#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/cursor.h"
#include "platform/appkit/gesture_recognizer.h"
#include "platform/appkit/layout_constraint.h"
#include "platform/appkit/responder.h"
#include "platform/foundation/geometry.h"

namespace vlm::appkit {

class Window;
class GraphicsContext;
using foundation::Rect;
using foundation::Size;

// Autoresizing mask bits.
enum AutoresizingMask : unsigned {
    kViewNotSizable = 0,
    kViewMinXMargin = 1,
    kViewWidthSizable = 2,
    kViewMaxXMargin = 4,
    kViewMinYMargin = 8,
    kViewHeightSizable = 16,
    kViewMaxYMargin = 32,
};

// A rectangle of the view hierarchy. Its frame is in its superview's coordinates, its bounds
// in its own; a flipped view has y growing downwards from its top.
class View : public Responder {
public:
    explicit View(Rect frame = {});
    ~View() override;

    template <typename T = View, typename... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }

    virtual bool isFlipped() const { return false; }
    // A short name of the view's kind, for inspection ("View", "ScrollView", ...).
    virtual const char* className() const { return "View"; }

    Rect frame() const { return frame_; }
    virtual void setFrame(Rect frame);
    void setFrameOrigin(Point origin);
    void setFrameSize(Size size);
    Rect bounds() const { return Rect{boundsOrigin_, frame_.size}; }
    virtual void setBoundsOrigin(Point origin);

    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;

    std::shared_ptr<Window> window() const { return window_.lock(); }

    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;
    // How opaque the view and its subtree draw, 0 … 1 (a view at 0 still takes the pointer).
    double alphaValue() const { return alphaValue_; }
    void setAlphaValue(double alpha);

    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool on) { translatesAutoresizingMask_ = on; }
    bool wantsLayer() const { return wantsLayer_; }
    void setWantsLayer(bool on) { wantsLayer_ = on; }

    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }

    // The deepest visible view under a point given in the superview's coordinates. The walk
    // goes down in a loop, however deep the tree; a view that overrides it also answers true
    // from hasCustomHitTest, so that the walk asks it instead of looking inside it.
    virtual std::shared_ptr<View> hitTest(Point pointInSuperview);
    // The pointer came over the view (or one of its subviews) or left it; told outermost
    // first on the way in and innermost first on the way out. The default does nothing.
    virtual void mouseEntered(const Event& /*e*/) {}
    virtual void mouseExited(const Event& /*e*/) {}
    virtual bool mouseDownCanMoveWindow() const { return mouseDownCanMoveWindow_; }
    void setMouseDownCanMoveWindow(bool can) { mouseDownCanMoveWindow_ = can; }

    // Point conversion; a null view means the window's base coordinates.
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;

    // Layout: a view marked as needing layout is laid out by its window's next layout pass
    // (after events and size changes), or by layoutSubtreeIfNeeded on an ancestor, parents
    // before the children they place.
    virtual void layout();
    void setNeedsLayout(bool needs = true);
    bool needsLayout() const { return needsLayout_; }
    void layoutSubtreeIfNeeded();
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) { constraints_.push_back(constraint); }
    // Size the view wants for its content, or negative components for none.
    virtual Size intrinsicContentSize() const { return Size{-1, -1}; }

    virtual void viewWillMoveToWindow(const std::shared_ptr<Window>& /*window*/) {}
    virtual void viewDidMoveToWindow() {}
    // The view is its window's first responder and the window became key or stopped being it.
    virtual void windowKeyStatusDidChange() {}

    // Cursor rectangles, in the view's own coordinates, rebuilt by resetCursorRects.
    virtual void resetCursorRects() {}
    void addCursorRect(Rect rect, Cursor cursor) { cursorRects_.push_back({rect, cursor}); }
    void discardCursorRects() { cursorRects_.clear(); }
    struct CursorRect {
        Rect rect;
        Cursor cursor;
    };
    const std::vector<CursorRect>& cursorRects() const { return cursorRects_; }

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // Drawing. The view paints itself in its own coordinates (y down when it is flipped);
    // `dirty` is the part of its bounds to paint, already clipped to. Subviews paint after,
    // over it; hidden views are skipped. The default paints nothing.
    virtual void drawRect(GraphicsContext& context, Rect dirty);
    // Asks for the view's bounds (or a rectangle of them) to be painted again on the
    // window's next display pass. A change of look calls this; nothing polls.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(Rect rect);

    // Tells the view and its subtree which window they now belong to.
    void setWindowRecursively(const std::shared_ptr<Window>& window);

    // The responder that takes key focus when the key view loop reaches this view: the view
    // itself, unless it stands for another (a wrapper names the view inside it that edits).
    virtual std::shared_ptr<Responder> keyViewResponder() const;

protected:
    virtual bool hasCustomHitTest() const { return false; }
    // Applies autoresizing to subviews after this view's size changed.
    void resizeSubviewsWithOldSize(Size oldSize);
    // The subview's frame in this view's coordinates needs painting (it came, went, moved or
    // changed size).
    virtual void invalidateSubviewFrame(const View& subview);

private:
    void applyConstraints();

    Rect frame_;
    Point boundsOrigin_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<Window> window_;
    bool hidden_ = false;
    double alphaValue_ = 1;
    unsigned autoresizingMask_ = kViewNotSizable;
    bool translatesAutoresizingMask_ = true;
    bool wantsLayer_ = false;
    bool mouseDownCanMoveWindow_ = true;
    bool needsLayout_ = true;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<CursorRect> cursorRects_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

}  // namespace vlm::appkit
