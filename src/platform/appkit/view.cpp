/*
 * Keeps the view tree and its bookkeeping. Subviews are held by shared pointers, and frames change
 * by autoresizing masks or by constraints measured against the superview. Points convert between a
 * view and its window step by step through each ancestor's frame, bounds origin and flippedness.
 * Changes of frame, hiddenness or membership ask the superview to redraw the affected area, and
 * layout requests are registered with the window so its pass visits only flagged views. Deep trees
 * are walked with explicit stacks rather than recursion.
 */
#include "platform/appkit/view.h"

#include <algorithm>
#include <optional>

#include "platform/appkit/window.h"

namespace vlm::appkit {

View::View(Rect frame) : frame_(frame) {}

View::~View() {
    // Released one level per destructor, a deep chain would exhaust the stack: a subview
    // that only this tree holds hands its own subviews to this loop before it goes.
    std::vector<std::shared_ptr<View>> pending = std::move(subviews_);
    while (!pending.empty()) {
        std::shared_ptr<View> view = std::move(pending.back());
        pending.pop_back();
        // A use count of one means pending holds the only reference, so the view dies at the end
        // of this iteration; its subviews are moved out first so its destructor finds none. A view
        // held elsewhere keeps its subviews.
        if (view.use_count() == 1) {
            for (auto& sub : view->subviews_) pending.push_back(std::move(sub));
            view->subviews_.clear();
        }
    }
}

// When the frame really changes, the superview redraws the old area before the assignment and the
// new one after it. Only a change of size resizes subviews, flags layout and refreshes cursor
// rects; a pure move does none of that.
void View::setFrame(Rect frame) {
    Size old = frame_.size;
    if (frame_ != frame)
        if (auto parent = superview()) parent->invalidateSubviewFrame(*this);
    frame_ = frame;
    if (auto parent = superview()) parent->invalidateSubviewFrame(*this);
    if (old != frame.size) {
        resizeSubviewsWithOldSize(old);
        setNeedsLayout(true);
        if (auto w = window()) w->invalidateCursorRectsForView(this);
    }
}

void View::setFrameOrigin(Point origin) { setFrame(Rect{origin, frame_.size}); }
void View::setFrameSize(Size size) { setFrame(Rect{frame_.origin, size}); }

void View::addSubview(const std::shared_ptr<View>& view) { insertSubview(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    // A null view or the view itself is ignored. The view leaves any former superview first, so
    // inserting it here again moves it; the index is clamped, so any index past the end appends.
    if (!view || view.get() == this) return;
    view->removeFromSuperview();
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
    view->superview_ = std::static_pointer_cast<View>(shared_from_this());
    view->setNextResponder(std::static_pointer_cast<Responder>(shared_from_this()));
    view->setWindowRecursively(window());
    setNeedsLayout(true);
    invalidateSubviewFrame(*view);
}

void View::removeFromSuperview() {
    auto parent = superview();
    if (!parent) return;
    // The parent invalidates the area first, and self keeps the view alive while erase drops the
    // parent's reference.
    auto self = std::static_pointer_cast<View>(shared_from_this());
    parent->invalidateSubviewFrame(*this);
    std::erase(parent->subviews_, self);
    superview_.reset();
    setNextResponder(nullptr);
    setWindowRecursively(nullptr);
}

bool View::isDescendantOf(const View* view) const {
    for (auto v = std::static_pointer_cast<const View>(shared_from_this()); v; v = v->superview())
        if (v.get() == view) return true;
    return false;
}

bool View::isHiddenOrHasHiddenAncestor() const {
    for (auto v = std::static_pointer_cast<const View>(shared_from_this()); v; v = v->superview())
        if (v->isHidden()) return true;
    return false;
}

void View::setWindowRecursively(const std::shared_ptr<Window>& window) {
    // A loop, as trees can be deep. Each step carries the window its superview was in, so
    // that a window hears once of a whole subtree leaving it, not once per view.
    struct Step {
        std::shared_ptr<View> view;
        const Window* superviewWindowBefore;
    };
    std::vector<Step> stack{{std::static_pointer_cast<View>(shared_from_this()), nullptr}};
    while (!stack.empty()) {
        Step step = std::move(stack.back());
        stack.pop_back();
        View& view = *step.view;
        auto current = view.window();
        // Only views whose window actually changes are told; their subviews are walked either way.
        if (current != window) {
            // viewWillLeave goes out only where the view's old window differs from the one its
            // superview had, so for a moved subtree only its root reports.
            if (current && current.get() != step.superviewWindowBefore) current->viewWillLeave(&view);
            view.viewWillMoveToWindow(window);
            view.window_ = window;
            if (window) {
                window->invalidateCursorRectsForView(&view);
                // A view flagged for layout while it had no window, or another one, is registered
                // with the new window now.
                if (view.needsLayout_) window->viewNeedsLayout(view);
            }
            view.viewDidMoveToWindow();
        }
        // Pushed last to first, so that subviews are visited in their order.
        for (auto it = view.subviews_.rbegin(); it != view.subviews_.rend(); ++it)
            stack.push_back({*it, current.get()});
    }
}

std::shared_ptr<Responder> View::keyViewResponder() const {
    return std::const_pointer_cast<View>(std::static_pointer_cast<const View>(shared_from_this()));
}

namespace {

// One coordinate step between a view and its superview (or the window for a root view).
Point toSuperview(const View& v, Point p, bool superFlipped) {
    // The bounds origin is removed, then the frame origin added; when the view and superview
    // differ in flippedness y is mirrored within the frame: frame y 50, height 100 and local y 10
    // give 140 rather than 60.
    Rect f = v.frame();
    Point b = v.bounds().origin;
    double lx = p.x - b.x, ly = p.y - b.y;
    double y = v.isFlipped() == superFlipped ? f.origin.y + ly : f.origin.y + f.size.height - ly;
    return Point{f.origin.x + lx, y};
}

Point fromSuperview(const View& v, Point p, bool superFlipped) {
    Rect f = v.frame();
    Point b = v.bounds().origin;
    double lx = p.x - f.origin.x;
    double ly = v.isFlipped() == superFlipped ? p.y - f.origin.y : f.origin.y + f.size.height - p.y;
    return Point{lx + b.x, ly + b.y};
}

bool superFlippedOf(const View& v) {
    auto s = v.superview();
    return s ? s->isFlipped() : false;
}

Point fromWindow(const View& v, Point p) {
    // Down from the topmost ancestor, gathered in a loop, as trees can be deep.
    std::vector<std::shared_ptr<const View>> ancestors;
    for (auto a = v.superview(); a; a = a->superview()) ancestors.push_back(a);
    // Ancestors were gathered nearest first, so they are applied from the topmost down.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) p = fromSuperview(**it, p, superFlippedOf(**it));
    return fromSuperview(v, p, superFlippedOf(v));
}

}  // namespace

Point View::convertPointToView(Point point, const View* view) const {
    Point p = point;
    // Walks up until view is met; if it is not an ancestor, or is null, the point reaches window
    // coordinates and, for a non-null view, is then brought down to it.
    for (auto v = std::static_pointer_cast<const View>(shared_from_this()); v; v = v->superview()) {
        if (v.get() == view) return p;
        p = toSuperview(*v, p, superFlippedOf(*v));
    }
    return view ? fromWindow(*view, p) : p;
}

Point View::convertPointFromView(Point point, const View* view) const {
    Point inWindow = view ? view->convertPointToView(point, nullptr) : point;
    return fromWindow(*this, inWindow);
}

std::shared_ptr<View> View::hitTest(Point pointInSuperview) {
    // The point is in the superview's coordinates; a hidden view and everything under it take no
    // hits.
    if (hidden_) return nullptr;
    Point local = fromSuperview(*this, pointInSuperview, superFlippedOf(*this));
    if (!bounds().contains(local)) return nullptr;
    // Down in a loop: a visible subview whose bounds hold the point holds the answer, so
    // the walk never has to come back up.
    auto hit = std::static_pointer_cast<View>(shared_from_this());
    for (;;) {
        std::shared_ptr<View> next;
        Point nextLocal;
        // Subviews are tried last to first, so the one drawn on top wins. One with its own hit
        // test decides for itself, and if it answers nothing the search goes on among its
        // siblings.
        for (auto it = hit->subviews_.rbegin(); it != hit->subviews_.rend() && !next; ++it) {
            const auto& sub = *it;
            if (sub->hasCustomHitTest()) {
                if (auto found = sub->hitTest(local)) return found;
                continue;
            }
            if (sub->hidden_) continue;
            Point subLocal = fromSuperview(*sub, local, hit->isFlipped());
            if (!sub->bounds().contains(subLocal)) continue;
            next = sub;
            nextLocal = subLocal;
        }
        if (!next) return hit;
        hit = std::move(next);
        local = nextLocal;
    }
}

void View::setBoundsOrigin(Point origin) {
    if (boundsOrigin_ == origin) return;
    boundsOrigin_ = origin;
    setNeedsDisplay();
}

void View::setAlphaValue(double alpha) {
    alpha = alpha >= 0 ? (alpha <= 1 ? alpha : 1) : 0;  // NaN gives 0
    if (alpha == alphaValue_) return;
    alphaValue_ = alpha;
    setNeedsDisplay();
}

void View::setHidden(bool hidden) {
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    if (auto parent = superview()) parent->invalidateSubviewFrame(*this);
}

void View::drawRect(GraphicsContext&, Rect) {}

void View::setNeedsDisplay() { setNeedsDisplayInRect(bounds()); }

void View::setNeedsDisplayInRect(Rect rect) {
    if (rect.isEmpty()) return;
    if (auto w = window()) w->viewNeedsDisplay(*this, rect);
}

void View::invalidateSubviewFrame(const View& subview) {
    // The subview's frame is in this view's coordinates, the space to redraw; a hidden view asks
    // for nothing.
    if (!hidden_) setNeedsDisplayInRect(subview.frame());
}

void View::setNeedsLayout(bool needs) {
    bool was = needsLayout_;
    // Registration happens only on the change from false to true, so each view is listed once; a
    // view with no window is registered when it joins one.
    needsLayout_ = needs;
    // The window keeps the views waiting for layout, so its pass never scans the whole tree.
    if (needs && !was)
        if (auto w = window()) w->viewNeedsLayout(*this);
}

void View::layoutSubtreeIfNeeded() {
    // Parents first, in a loop; a view's subviews are taken after its own layout, which may
    // have placed them.
    std::vector<std::shared_ptr<View>> stack{std::static_pointer_cast<View>(shared_from_this())};
    while (!stack.empty()) {
        std::shared_ptr<View> view = std::move(stack.back());
        stack.pop_back();
        // The flag is cleared before layout(), so a layout that flags the view again leaves it
        // flagged and registered with the window for a later pass.
        if (view->needsLayout_) {
            view->needsLayout_ = false;
            view->layout();
        }
        for (auto it = view->subviews_.rbegin(); it != view->subviews_.rend(); ++it) stack.push_back(*it);
    }
}

void View::layout() { applyConstraints(); }

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    recognizer->attachToView(std::static_pointer_cast<View>(shared_from_this()));
    recognizers_.push_back(recognizer);
}

void View::resizeSubviewsWithOldSize(Size oldSize) {
    double dw = frame_.size.width - oldSize.width;
    double dh = frame_.size.height - oldSize.height;
    for (auto& sub : subviews_) {
        // Only subviews placed by their autoresizing mask are touched.
        if (!sub->translatesAutoresizingMask_) continue;
        unsigned m = sub->autoresizingMask_;
        Rect f = sub->frame();
        // Share the change between the flexible parts in proportion to their sizes.
        auto share = [](double delta, bool a, double av, bool b, double bv, bool c, double cv, double& ao, double& bo) {
            double total = (a ? av : 0) + (b ? bv : 0) + (c ? cv : 0);
            int count = int(a) + int(b) + int(c);
            if (count == 0) return;
            // Each flexible part takes delta in proportion to its old size, or an equal share when
            // all are zero; only the first two parts are stored. Example: width grows by 30 with
            // left margin 20 and width 40 flexible, so x gains 10 and width 20.
            auto part = [&](bool on, double v) { return on ? (total > 0 ? delta * v / total : delta / count) : 0.0; };
            ao += part(a, av);
            bo += part(b, bv);
        };
        double leftMargin = f.origin.x, rightMargin = oldSize.width - f.maxX();
        double x = f.origin.x, w = f.size.width;
        share(dw, m & kViewMinXMargin, leftMargin, m & kViewWidthSizable, f.size.width, m & kViewMaxXMargin,
              rightMargin, x, w);
        double lowMargin = f.origin.y, highMargin = oldSize.height - f.maxY();
        double y = f.origin.y, h = f.size.height;
        share(dh, m & kViewMinYMargin, lowMargin, m & kViewHeightSizable, f.size.height, m & kViewMaxYMargin,
              highMargin, y, h);
        sub->setFrame(Rect{{x, y}, {std::max(0.0, w), std::max(0.0, h)}});
    }
}

void View::applyConstraints() {
    struct Edges {
        std::optional<double> minX, maxX, maxXLimit, top, bottom;
    };
    std::vector<std::pair<std::shared_ptr<View>, Edges>> items;
    Rect b = bounds();
    bool flipped = isFlipped();
    auto edgeOfSelf = [&](LayoutAttribute a) {
        switch (a) {
            case LayoutAttribute::Leading: return b.minX();
            case LayoutAttribute::Trailing: return b.maxX();
            case LayoutAttribute::Top: return flipped ? b.minY() : b.maxY();
            case LayoutAttribute::Bottom: return flipped ? b.maxY() : b.minY();
        }
        return 0.0;
    };
    for (auto& c : constraints_) {
        auto item = c->item.lock();
        auto to = c->toItem.lock();
        // Only constraints measured against this view whose item is a direct subview are applied;
        // a released view on either side skips the constraint.
        if (!item || to.get() != this || item->superview().get() != this) continue;
        auto it = std::find_if(items.begin(), items.end(), [&](auto& p) { return p.first == item; });
        if (it == items.end()) it = items.insert(items.end(), {item, Edges{}});
        double v = edgeOfSelf(c->toAttribute) + c->constant;
        Edges& e = it->second;
        switch (c->attribute) {
            case LayoutAttribute::Leading: e.minX = v; break;
            case LayoutAttribute::Trailing:
                (c->relation == LayoutRelation::Equal ? e.maxX : e.maxXLimit) = v;
                break;
            case LayoutAttribute::Top: e.top = v; break;
            case LayoutAttribute::Bottom: e.bottom = v; break;
        }
    }
    for (auto& [item, e] : items) {
        Rect f = item->frame();
        Size intrinsic = item->intrinsicContentSize();
        double x = f.origin.x, w = f.size.width;
        // Two horizontal edges set both position and width; a single edge uses the intrinsic width
        // if there is one (a negative width means none) and places the view from that edge.
        if (e.minX && e.maxX) {
            x = *e.minX;
            w = *e.maxX - *e.minX;
        } else if (e.minX) {
            x = *e.minX;
            if (intrinsic.width >= 0) w = intrinsic.width;
        } else if (e.maxX) {
            if (intrinsic.width >= 0) w = intrinsic.width;
            x = *e.maxX - w;
        }
        if (e.maxXLimit && x + w > *e.maxXLimit) w = *e.maxXLimit - x;
        double h = f.size.height, y = f.origin.y;
        // Example with flipped bounds of height 200, top at Top + 10 and bottom at Bottom - 10:
        // top 10 and bottom 190, so y is 10 and the height 180.
        if (e.top && e.bottom) {
            h = flipped ? *e.bottom - *e.top : *e.top - *e.bottom;
            y = flipped ? *e.top : *e.bottom;
        } else if (e.top) {
            if (intrinsic.height >= 0) h = intrinsic.height;
            y = flipped ? *e.top : *e.top - h;
        }
        item->setFrame(Rect{{x, y}, {std::max(0.0, w), std::max(0.0, h)}});
    }
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const std::shared_ptr<View>& item, LayoutAttribute attribute,
                                                         LayoutRelation relation, const std::shared_ptr<View>& toItem,
                                                         LayoutAttribute toAttribute, double constant) {
    return std::make_shared<LayoutConstraint>(LayoutConstraint{item, attribute, relation, toItem, toAttribute, constant});
}

void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (auto& c : constraints) {
        // Each constraint is stored on the view it is measured against, which is flagged for
        // layout; one whose toItem is gone is skipped.
        if (auto to = c->toItem.lock()) {
            to->addConstraint(c);
            to->setNeedsLayout(true);
        }
    }
}

}  // namespace vlm::appkit
