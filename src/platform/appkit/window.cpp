#include "platform/appkit/window.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cmath>
#include <cstdio>

#include "platform/appkit/application.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/view_tree_painter.h"
#include "platform/appkit/menu_bar.h"
#include "platform/appkit/menu_tracker.h"
#include "platform/appkit/popup_window.h"
#include "platform/appkit/screen.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"

namespace vlm::appkit {

namespace {
double titleBarHeight(unsigned style) { return (style & kWindowStyleTitled) ? Window::kTitleBarHeight : 0; }
std::string autosaveKey(const std::string& name) { return "NSWindow Frame " + name; }
std::atomic<int> nextWindowNumber{1};
}  // namespace

std::shared_ptr<Window> Window::create(Rect contentRect, unsigned styleMask, BackingStore backing, bool defer) {
    return std::make_shared<Window>(contentRect, styleMask, backing, defer);
}

Window::Window(Rect contentRect, unsigned styleMask, BackingStore /*backing*/, bool /*defer*/)
    : windowNumber_(nextWindowNumber++),
      styleMask_(styleMask),
      frame_{contentRect.origin, {contentRect.size.width, contentRect.size.height + titleBarHeight(styleMask)}} {}

Window::~Window() = default;

Rect Window::contentRect() const {
    return Rect{frame_.origin, {frame_.size.width, frame_.size.height - titleBarHeight(styleMask_)}};
}

void Window::setContentView(const std::shared_ptr<View>& view) {
    if (contentView_ == view) return;
    if (contentView_) {
        contentView_->setNextResponder(nullptr);
        contentView_->setWindowRecursively(nullptr);
    }
    contentView_ = view;
    if (view) {
        view->removeFromSuperview();
        view->setFrame(Rect{{0, 0}, contentRect().size});
        view->setNextResponder(self());
        view->setWindowRecursively(self());
        view->setNeedsLayout(true);
    }
    setNeedsDisplay();
}

void Window::setTitle(std::string title) {
    if (title_ == title) return;
    title_ = std::move(title);
    tellPresenter(WindowChange::Title);
}

void Window::setContentViewController(const std::shared_ptr<ViewController>& controller) {
    contentViewController_ = controller;
    setContentView(controller ? controller->view() : nullptr);
}

void Window::setFrame(Rect frame) {
    Size oldContent = contentRect().size;
    bool moved = frame_ != frame;
    frame_ = frame;
    Size newContent = contentRect().size;
    if (contentView_ && oldContent != newContent) contentView_->setFrame(Rect{{0, 0}, newContent});
    if (oldContent != newContent) setNeedsDisplay();
    saveFrameIfNeeded();
    if (moved) tellPresenter(WindowChange::Frame);
}

void Window::setContentSize(Size size) {
    Point top = topLeft();
    double h = size.height + titleBarHeight(styleMask_);
    setFrame(Rect{{top.x, top.y - h}, {size.width, h}});
}

void Window::setFrameTopLeftPoint(Point point) {
    setFrame(Rect{{point.x, point.y - frame_.size.height}, frame_.size});
}

void Window::center() {
    Rect visible = Screen::visibleFrame();
    setFrame(Rect{{visible.midX() - frame_.size.width / 2, visible.midY() - frame_.size.height / 2}, frame_.size});
}

Point Window::cascadeTopLeftFromPoint(Point point) {
    constexpr double kOffset = 20;
    if (point.x != 0 || point.y != 0) setFrameTopLeftPoint(point);
    Rect visible = Screen::visibleFrame();
    Point top = topLeft();
    // Kept on the visible screen as windows are: the title bar stays reachable (the rest may
    // hang below the screen's bottom edge); a cascade that runs off the right or takes the
    // title bar off the bottom starts over.
    if (frame_.maxX() > visible.maxX()) top.x = visible.minX();
    if (top.y - kTitleBarHeight < visible.minY() || top.y > visible.maxY()) top.y = visible.maxY();
    if (top != topLeft()) setFrameTopLeftPoint(top);
    return Point{top.x + kOffset, top.y - kOffset};
}

bool Window::setFrameAutosaveName(const std::string& name) {
    autosaveName_ = name;
    if (name.empty()) return false;
    auto stored = foundation::UserDefaults::standard().stringForKey(autosaveKey(name));
    double x, y, w, h;
    if (stored && std::sscanf(stored->c_str(), "%lf %lf %lf %lf", &x, &y, &w, &h) == 4 && w > 0 && h > 0) {
        setFrame(foundation::makeRect(x, y, w, h));
        return true;
    }
    return false;
}

void Window::saveFrameIfNeeded() {
    if (autosaveName_.empty()) return;
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%g %g %g %g", frame_.origin.x, frame_.origin.y, frame_.size.width,
                  frame_.size.height);
    foundation::UserDefaults::standard().setObject(autosaveKey(autosaveName_), foundation::Value(buffer));
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

void Window::orderFront() {
    ordered_ = true;
    closed_ = false;
    visible_ = !miniaturized_ && !Application::shared().isHidden();
    Application::shared().windowOrderedFront(self());
    tellPresenter(WindowChange::Visibility);
}

void Window::makeKeyWindow() {
    if (canBecomeKeyWindow()) Application::shared().setKeyWindow(self());
}

void Window::makeKeyAndOrderFront() {
    if (miniaturized_) miniaturized_ = false;
    orderFront();
    makeKeyWindow();
}

void Window::orderOut() {
    ordered_ = false;
    visible_ = false;
    Application::shared().windowOrderedOut(this);
    tellPresenter(WindowChange::Visibility);
}

void Window::miniaturize() {
    if (!(styleMask_ & kWindowStyleMiniaturizable) || miniaturized_) return;
    miniaturized_ = true;
    visible_ = false;
    ordered_ = true;
    Application::shared().windowMiniaturized(self());
    tellPresenter(WindowChange::Visibility);
}

void Window::deminiaturize() {
    if (!miniaturized_) return;
    miniaturized_ = false;
    orderFront();
}

void Window::close() {
    if (closed_) return;
    auto keepAlive = self();
    foundation::NotificationCenter::defaultCenter().post(kWindowWillCloseNotification, keepAlive);
    closed_ = true;
    visible_ = false;
    ordered_ = false;
    miniaturized_ = false;
    Application::shared().windowClosed(this);
    for (auto& popup : std::vector<std::shared_ptr<PopupWindow>>(popups_)) popup->close();
    tellPresenter(WindowChange::Closed);
}

void Window::performClose() {
    if (styleMask_ & kWindowStyleClosable) close();
}

bool Window::respondsToSelector(const std::string& selector) const {
    return (selector == "performClose" && (styleMask_ & kWindowStyleClosable)) ||
           (selector == "performMiniaturize" && (styleMask_ & kWindowStyleMiniaturizable));
}

bool Window::performSelector(const std::string& selector, const foundation::ObjectPtr&) {
    if (!respondsToSelector(selector)) return false;
    if (selector == "performClose")
        performClose();
    else
        miniaturize();
    return true;
}

std::shared_ptr<Responder> Window::firstResponder() const {
    if (auto r = firstResponder_.lock()) return r;
    return std::const_pointer_cast<Window>(std::static_pointer_cast<const Window>(shared_from_this()));
}

bool Window::makeFirstResponder(const std::shared_ptr<Responder>& responder) {
    auto current = firstResponder();
    if (responder == current) return true;
    if (current.get() != this && !current->resignFirstResponder()) return false;
    if (!responder || responder.get() == this) {
        firstResponder_.reset();
        return true;
    }
    if (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder()) {
        firstResponder_.reset();
        return false;
    }
    firstResponder_ = responder;
    return true;
}

bool Window::selectNextKeyView(const View& from) { return selectNeighbourKeyView(from, true); }
bool Window::selectPreviousKeyView(const View& from) { return selectNeighbourKeyView(from, false); }

bool Window::selectNeighbourKeyView(const View& from, bool forward) {
    if (!contentView_) return false;
    std::vector<std::shared_ptr<View>> loop;
    // Answers whether the subtree holds a view of the loop; a holder gives way to what it holds.
    auto collect = [&](auto&& self, const std::shared_ptr<View>& v) -> bool {
        if (v->isHidden()) return false;
        std::size_t before = loop.size();
        bool holds = false;
        for (auto& sub : v->subviews()) holds = self(self, sub) || holds;
        if (!holds && v->acceptsFirstResponder()) {
            loop.insert(loop.begin() + static_cast<std::ptrdiff_t>(before), v);
            return true;
        }
        return holds;
    };
    collect(collect, contentView_);
    // The view we leave, or the one in the loop that holds or is held by it.
    std::size_t here = 0;
    while (here < loop.size() && !(loop[here].get() == &from || loop[here]->isDescendantOf(&from) ||
                                   from.isDescendantOf(loop[here].get())))
        ++here;
    if (loop.size() < 2 || here == loop.size()) return false;
    std::size_t next = forward ? (here + 1) % loop.size() : (here + loop.size() - 1) % loop.size();
    return makeFirstResponder(loop[next]);
}

void Window::viewWillLeave(View* view) {
    if (auto r = std::dynamic_pointer_cast<View>(firstResponder_.lock()); r && r->isDescendantOf(view))
        firstResponder_.reset();
    if (auto t = mouseTarget_.lock(); t && t->isDescendantOf(view)) mouseTarget_.reset();
}

void Window::deliverMouse(const Event& e, const std::shared_ptr<View>& target) {
    switch (e.type) {
        case EventType::LeftMouseDown: target->mouseDown(e); break;
        case EventType::LeftMouseDragged: target->mouseDragged(e); break;
        case EventType::LeftMouseUp: target->mouseUp(e); break;
        case EventType::RightMouseDown: target->rightMouseDown(e); break;
        case EventType::RightMouseDragged: target->rightMouseDragged(e); break;
        case EventType::RightMouseUp: target->rightMouseUp(e); break;
        case EventType::OtherMouseDown: target->otherMouseDown(e); break;
        case EventType::OtherMouseDragged: target->otherMouseDragged(e); break;
        case EventType::OtherMouseUp: target->otherMouseUp(e); break;
        default: break;
    }
}

void Window::sendEvent(const Event& e) {
    if (closed_) return;
    if (e.isMouse() && showsMenuBar_ && e.locationInWindow.y >= contentRect().size.height) {
        // The menu bar is the window's own, above the content: no view sees the press.
        if (e.type == EventType::LeftMouseDown) {
            if (!isKeyWindow() && canBecomeKeyWindow()) makeKeyAndOrderFront();
            MenuBar::pressAt(self(), e.locationInWindow.x);
        }
        return;
    }
    if (!e.isMouse()) {
        auto responder = firstResponder();
        if (e.type == EventType::KeyDown)
            responder->keyDown(e);
        else
            responder->keyUp(e);
        return;
    }
    if (e.type == EventType::MouseMoved || e.type == EventType::ScrollWheel) {
        // Not part of a press: the view under the pointer hears of it.
        auto hit = contentView_ ? contentView_->hitTest(e.locationInWindow) : nullptr;
        if (!hit) return;
        if (e.type == EventType::MouseMoved)
            hit->mouseMoved(e);
        else
            hit->scrollWheel(e);
        return;
    }
    if (e.isMouseDown()) MenuTracker::shared().close();
    bool down = e.type == EventType::LeftMouseDown || e.type == EventType::RightMouseDown ||
                e.type == EventType::OtherMouseDown;
    bool up = e.type == EventType::LeftMouseUp || e.type == EventType::RightMouseUp ||
              e.type == EventType::OtherMouseUp;
    if (down) {
        if (!isKeyWindow() && canBecomeKeyWindow()) makeKeyAndOrderFront();
        auto hit = contentView_ ? contentView_->hitTest(e.locationInWindow) : nullptr;
        mouseTarget_ = hit;
        trackingRecognizers_.clear();
        for (auto v = hit; v; v = v->superview()) {
            for (auto& r : v->gestureRecognizers()) {
                if (r->isEnabled()) trackingRecognizers_.push_back(r);
            }
        }
    }
    for (auto& weak : std::vector<std::weak_ptr<GestureRecognizer>>(trackingRecognizers_)) {
        auto r = weak.lock();
        if (!r || !r->isEnabled()) continue;
        if (down)
            r->mouseDown(e);
        else if (up)
            r->mouseUp(e);
        else
            r->mouseDragged(e);
    }
    if (auto target = mouseTarget_.lock()) deliverMouse(e, target);
    if (up) {
        mouseTarget_.reset();
        trackingRecognizers_.clear();
    }
}

void Window::invalidateCursorRectsForView(View* view) {
    if (!view) return;
    view->discardCursorRects();
    view->resetCursorRects();
}

Cursor Window::cursorAtPoint(Point pointInWindow) const {
    auto hit = contentView_ ? contentView_->hitTest(pointInWindow) : nullptr;
    for (auto v = hit; v; v = v->superview()) {
        Point local = v->convertPointFromView(pointInWindow, nullptr);
        for (auto it = v->cursorRects().rbegin(); it != v->cursorRects().rend(); ++it)
            if (it->rect.contains(local)) return it->cursor;
    }
    return Cursor::Arrow;
}

void Window::setNeedsLayout() {
    if (layoutScheduled_) return;
    layoutScheduled_ = true;
    std::weak_ptr<Window> weak = self();
    dispatch::MainQueue::shared().async([weak] {
        if (auto w = weak.lock()) w->layoutIfNeeded();
    });
}

void Window::setVisibleForHide(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    tellPresenter(WindowChange::Visibility);
}

void Window::tellPresenter(WindowChange change) {
    if (auto* presenter = currentPresenter()) presenter->windowChanged(*this, change);
}

void Window::setShowsMenuBar(bool shows) {
    if (showsMenuBar_ == shows) return;
    showsMenuBar_ = shows;
    setNeedsDisplay();
    tellPresenter(WindowChange::Frame);
}

double Window::menuBarHeight() const { return showsMenuBar_ ? MenuBar::kHeight : 0; }

Rect Window::surfaceFrame() const {
    Rect content = contentRect();
    return Rect{content.origin, {content.size.width, content.size.height + menuBarHeight()}};
}

void Window::setSurfaceFrame(Rect surface) {
    double contentHeight = std::max(0.0, surface.size.height - menuBarHeight());
    double titleBar = (styleMask_ & kWindowStyleTitled) ? kTitleBarHeight : 0;
    setFrame(Rect{surface.origin, {surface.size.width, contentHeight + titleBar}});
}

Point Window::surfacePointToBase(Point p) const {
    return Point{p.x, contentRect().size.height + menuBarHeight() - p.y};
}

Point Window::basePointToSurface(Point p) const {
    return Point{p.x, contentRect().size.height + menuBarHeight() - p.y};
}

void Window::tellNeedsDisplay() {
    if (toldNeedsDisplay_) return;
    if (auto* presenter = currentPresenter()) {
        toldNeedsDisplay_ = true;
        presenter->windowNeedsDisplay(*this);
    }
}

void Window::viewNeedsDisplay(View& view, Rect rect) {
    if (closed_) return;
    if (!everythingDirty_) {
        constexpr std::size_t kMaxNotedViews = 256;
        if (dirtyViews_.size() >= kMaxNotedViews) {
            everythingDirty_ = true;
            dirtyViews_.clear();
        } else {
            dirtyViews_.push_back({std::static_pointer_cast<View>(view.shared_from_this()), rect});
        }
    }
    tellNeedsDisplay();
}

void Window::popupNeedsDisplay() { tellNeedsDisplay(); }

void Window::setNeedsDisplay() {
    everythingDirty_ = true;
    dirtyViews_.clear();
    tellNeedsDisplay();
}

void Window::menuBarNeedsDisplay() {
    if (!showsMenuBar_) return;
    placeDirtyViews();
    backing_.invalidate(foundation::makeRect(0, 0, contentRect().size.width, menuBarHeight()));
    tellNeedsDisplay();
}

bool Window::needsDisplay() const {
    if (everythingDirty_ || !dirtyViews_.empty() || backing_.needsDisplay()) return true;
    for (auto& popup : popups_)
        if (popup->needsDisplay()) return true;
    return false;
}

void Window::placeDirtyViews() {
    Size content = contentRect().size;
    backing_.setSize(static_cast<int>(std::ceil(content.width)),
                     static_cast<int>(std::ceil(content.height + menuBarHeight())));
    if (everythingDirty_) {
        everythingDirty_ = false;
        dirtyViews_.clear();
        backing_.invalidateAll();
        for (auto& popup : popups_) popup->invalidate(Rect{{0, 0}, popup->frame().size});
        return;
    }
    for (auto& dirty : dirtyViews_) {
        auto view = dirty.view.lock();
        if (!view) continue;
        std::shared_ptr<View> root = view;
        while (auto parent = root->superview()) root = parent;
        Rect r = dirty.rect;
        Point a = view->convertPointToView(r.origin, nullptr);
        Point b = view->convertPointToView(Point{r.maxX(), r.maxY()}, nullptr);
        Rect base = foundation::makeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
        if (root == contentView_) {
            Point topLeft = basePointToSurface(Point{base.minX(), base.maxY()});
            backing_.invalidate(Rect{topLeft, base.size});
            continue;
        }
        for (auto& popup : popups_)
            if (popup->contentView() == root) popup->invalidate(base);
    }
    dirtyViews_.clear();
}

void Window::paintSurface(GraphicsContext& context) {
    Size content = contentRect().size;
    double bar = menuBarHeight();
    if (auto background = Color::named("windowBackgroundColor"))
        context.fillRect(foundation::makeRect(0, 0, content.width, content.height + bar), *background);
    if (bar > 0) MenuBar::paint(context, *this);
    if (!contentView_) return;
    GraphicsStateGuard guard(context);
    context.translate(0, bar);
    context.flipWithinHeight(content.height);
    paintViewTree(context, *contentView_, false);
}

std::vector<Rect> Window::displayIfNeeded() {
    layoutIfNeeded();
    placeDirtyViews();
    toldNeedsDisplay_ = false;
    std::vector<Rect> painted;
    Application::shared().effectiveAppearance()->performAsCurrentDrawingAppearance([&] {
        painted = backing_.display([this](GraphicsContext& context) { paintSurface(context); });
    });
    return painted;
}

Bitmap Window::snapshot() {
    displayIfNeeded();
    Bitmap out = backing_.bitmap().copy();
    Rect surface = surfaceFrame();
    cairo_t* cr = cairo_create(out.surface());
    for (auto& popup : std::vector<std::shared_ptr<PopupWindow>>(popups_)) {
        if (!popup->isShown()) continue;
        popup->displayIfNeeded();
        Rect f = popup->frame();
        cairo_set_source_surface(cr, popup->bitmap().surface(), f.minX() - surface.minX(), surface.maxY() - f.maxY());
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    return out;
}

void Window::addPopup(const std::shared_ptr<PopupWindow>& popup) {
    if (std::find(popups_.begin(), popups_.end(), popup) == popups_.end()) popups_.push_back(popup);
}

std::shared_ptr<PopupWindow> Window::popupHolding(const View& view) const {
    const View* root = &view;
    while (auto parent = root->superview()) root = parent.get();
    for (auto& popup : popups_)
        if (popup->contentView().get() == root) return popup;
    return nullptr;
}

void Window::removePopup(const PopupWindow* popup) {
    std::erase_if(popups_, [&](auto& p) { return p.get() == popup; });
}

void Window::layoutIfNeeded() {
    layoutScheduled_ = false;
    if (contentView_) contentView_->layoutSubtreeIfNeeded();
}

}  // namespace vlm::appkit
