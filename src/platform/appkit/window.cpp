#include "platform/appkit/window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <unordered_set>

#include "platform/appkit/application.h"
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
}

void Window::setContentViewController(const std::shared_ptr<ViewController>& controller) {
    contentViewController_ = controller;
    setContentView(controller ? controller->view() : nullptr);
}

void Window::setFrame(Rect frame) {
    Size oldContent = contentRect().size;
    frame_ = frame;
    Size newContent = contentRect().size;
    if (contentView_ && oldContent != newContent) contentView_->setFrame(Rect{{0, 0}, newContent});
    saveFrameIfNeeded();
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
    Rect visible = Screen::visibleFrame();
    Size size = frame_.size;
    Point top;
    if (point.x == 0 && point.y == 0) {
        // Left where it is, only moved onto the visible screen; a window larger than the
        // screen keeps its title bar at the top and its left edge at the left.
        top = topLeft();
        top.x = std::clamp(top.x, visible.minX(), std::max(visible.minX(), visible.maxX() - size.width));
        top.y = std::clamp(top.y, std::min(visible.maxY(), visible.minY() + size.height), visible.maxY());
    } else {
        top = point;
        Rect placed{{top.x, top.y - size.height}, size};
        bool onScreen = placed.minX() >= visible.minX() && placed.maxX() <= visible.maxX() &&
                        placed.minY() >= visible.minY() && placed.maxY() <= visible.maxY();
        // A step that would push any part off the screen starts the cascade again.
        if (!onScreen) top = Point{visible.minX(), visible.maxY()};
    }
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
}

void Window::miniaturize() {
    if (!(styleMask_ & kWindowStyleMiniaturizable) || miniaturized_) return;
    miniaturized_ = true;
    visible_ = false;
    ordered_ = true;
    Application::shared().windowMiniaturized(self());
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
    if (!e.isMouse()) {
        auto responder = firstResponder();
        if (e.type == EventType::KeyDown)
            responder->keyDown(e);
        else
            responder->keyUp(e);
        return;
    }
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
    auto tracking = trackingRecognizers_;
    for (std::size_t i = 0; i < tracking.size(); ++i) {
        auto r = tracking[i].lock();
        if (!r || !r->isEnabled() || !r->handleEvent(e)) continue;
        // One press, one gesture: the first recogniser to recognise it (the innermost view's,
        // as they are fed from there out) keeps the press, and the others stop watching it.
        for (std::size_t j = 0; j < tracking.size(); ++j)
            if (auto other = tracking[j].lock(); other && j != i) other->abandonPress();
        trackingRecognizers_ = {r};
        break;
    }
    if (auto target = mouseTarget_.lock()) deliverMouse(e, target);
    if (up) {
        mouseTarget_.reset();
        trackingRecognizers_.clear();
    }
}

std::vector<std::shared_ptr<Responder>> Window::keyViewLoop() const {
    std::vector<std::shared_ptr<Responder>> loop;
    if (!contentView_) return loop;
    std::unordered_set<const Responder*> listed;
    // Depth first in a loop, as trees can be deep; a hidden view hides its subtree.
    std::vector<std::shared_ptr<View>> stack{contentView_};
    while (!stack.empty()) {
        std::shared_ptr<View> view = std::move(stack.back());
        stack.pop_back();
        if (view->isHidden()) continue;
        if (view->acceptsFirstResponder())
            if (auto r = view->keyViewResponder(); r && listed.insert(r.get()).second) loop.push_back(std::move(r));
        const auto& subviews = view->subviews();
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) stack.push_back(*it);
    }
    return loop;
}

bool Window::selectNextKeyView() { return selectKeyView(true); }
bool Window::selectPreviousKeyView() { return selectKeyView(false); }

bool Window::selectKeyView(bool forward) {
    auto loop = keyViewLoop();
    const std::size_t n = loop.size();
    if (n == 0) return false;
    auto current = firstResponder();
    auto here = std::find(loop.begin(), loop.end(), current);
    // A wrapper made first responder itself counts as the responder it stands for.
    if (auto view = std::dynamic_pointer_cast<View>(current); view && here == loop.end())
        here = std::find(loop.begin(), loop.end(), view->keyViewResponder());
    std::size_t start = here != loop.end() ? static_cast<std::size_t>(here - loop.begin()) : forward ? n - 1 : 0;
    for (std::size_t step = 1; step <= n; ++step) {
        const auto& candidate = loop[forward ? (start + step) % n : (start + n - step) % n];
        if (candidate == current) return false;
        // One that refuses focus is passed over.
        if (makeFirstResponder(candidate)) return true;
    }
    return false;
}

void Window::keyDown(const Event& event) {
    if (event.keyCode == kKeyCodeTab) {
        selectKeyView(!event.hasModifier(kShiftKeyMask));
        return;
    }
    Responder::keyDown(event);
}

void Window::doCommandBySelector(const std::string& selector) {
    if (selector == "insertTab" || selector == "insertBacktab") {
        selectKeyView(selector == "insertTab");
        return;
    }
    Responder::doCommandBySelector(selector);
}

void Window::invalidateCursorRectsForView(View* view) {
    if (!view) return;
    view->discardCursorRects();
    view->resetCursorRects();
}

Cursor Window::cursorAtPoint(Point pointInWindow) const {
    auto hit = contentView_ ? contentView_->hitTest(pointInWindow) : nullptr;
    Point local = hit ? hit->convertPointFromView(pointInWindow, nullptr) : pointInWindow;
    for (auto v = hit; v; ) {
        for (auto it = v->cursorRects().rbegin(); it != v->cursorRects().rend(); ++it)
            if (it->rect.contains(local)) return it->cursor;
        auto parent = v->superview();
        // One step up at a time: converting from the window at every level would cost the
        // depth squared.
        if (parent) local = v->convertPointToView(local, parent.get());
        v = std::move(parent);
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

void Window::viewNeedsLayout(View& view) {
    viewsNeedingLayout_.push_back(std::static_pointer_cast<View>(view.shared_from_this()));
    setNeedsLayout();
}

void Window::layoutIfNeeded() {
    // Only the views that asked, in the order they asked; a view whose layout places its
    // subviews marks them, and they come after it in the same pass. A view marked again once
    // laid out (moved by its superview, say) waits for the next pass, so a layout that keeps
    // marking views cannot hold the main thread.
    std::unordered_set<const View*> laidOut;
    std::vector<std::weak_ptr<View>> later;
    for (std::size_t i = 0; i < viewsNeedingLayout_.size(); ++i) {
        auto view = viewsNeedingLayout_[i].lock();
        if (!view || !view->needsLayout() || view->window().get() != this) continue;
        if (!laidOut.insert(view.get()).second) {
            later.push_back(view);
            continue;
        }
        view->setNeedsLayout(false);
        view->layout();
    }
    viewsNeedingLayout_ = std::move(later);
    layoutScheduled_ = false;
    if (!viewsNeedingLayout_.empty()) setNeedsLayout();
}

}  // namespace vlm::appkit
