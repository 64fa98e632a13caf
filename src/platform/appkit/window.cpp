/*
 * Keeps a window's frame (title bar included) and its content view, and routes events to that view
 * tree, the first responder and the menu bar. Views report work through viewNeedsDisplay and
 * viewNeedsLayout: paint requests are recorded and passed once to the presenter, and layout
 * requests queue a pass on the main queue. displayIfNeeded runs in a fixed order: it lays out,
 * moves popovers, turns the recorded requests into backing-store and popup rectangles, and then
 * paints. Every frame change goes through frameWithinLimits and, once an autosave name is set, is
 * written to user defaults.
 */
#include "platform/appkit/window.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "platform/appkit/application.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/surface_limits.h"
#include "platform/appkit/drawing/view_tree_painter.h"
#include "platform/appkit/menu_bar.h"
#include "platform/appkit/menu_tracker.h"
#include "platform/appkit/popover.h"
#include "platform/appkit/popup_window.h"
#include "platform/appkit/screen.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"

namespace vlm::appkit {

namespace {
// An untitled window has no title bar, so its frame and content rectangle are the same height.
double titleBarHeight(unsigned style) { return (style & kWindowStyleTitled) ? Window::kTitleBarHeight : 0; }
std::string autosaveKey(const std::string& name) { return "NSWindow Frame " + name; }
// Atomic, so windows created on different threads still get distinct numbers, starting at 1.
std::atomic<int> nextWindowNumber{1};
}  // namespace

std::shared_ptr<Window> Window::create(Rect contentRect, unsigned styleMask, BackingStore backing, bool defer) {
    return std::make_shared<Window>(contentRect, styleMask, backing, defer);
}

// The content rectangle grows by the title bar to give the frame. For example, a titled window
// with 400×300 of content gets a frame of height 300 + kTitleBarHeight at the same origin. The
// backing and defer arguments are ignored.
Window::Window(Rect contentRect, unsigned styleMask, BackingStore /*backing*/, bool /*defer*/)
    : windowNumber_(nextWindowNumber++),
      styleMask_(styleMask),
      frame_{contentRect.origin, {contentRect.size.width, contentRect.size.height + titleBarHeight(styleMask)}} {
    frame_ = frameWithinLimits(frame_);
}

// The surface is the content plus the menu bar. Only that surface is passed to clampSurfaceSize,
// and the title bar is added back afterwards. If the clamp leaves the size as it was, the frame
// comes back untouched. Example: if the surface height is cut to 1000 with no bar, the frame
// height becomes 1000 + title, and origin.y rises so that maxY is kept.
Rect Window::frameWithinLimits(Rect frame) const {
    double title = titleBarHeight(styleMask_), bar = menuBarHeight();
    Size surface = clampSurfaceSize(Size{frame.size.width, frame.size.height - title + bar});
    if (surface == Size{frame.size.width, frame.size.height - title + bar}) return frame;
    Size size{surface.width, surface.height - bar + title};
    // Cut from the bottom: the title bar stays where it was asked to be.
    return Rect{{frame.origin.x, frame.maxY() - size.height}, size};
}

Window::~Window() = default;

// Frame and content share an origin in y-up coordinates, so the title bar is the top strip of the
// frame.
Rect Window::contentRect() const {
    return Rect{frame_.origin, {frame_.size.width, frame_.size.height - titleBarHeight(styleMask_)}};
}

// The old content view leaves the responder chain and the window before the new one joins. The new
// view is taken out of any superview and sized to fill the content at (0,0). Setting the same view
// again returns early, with no relayout and no repaint.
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

// The controller is kept even when it has no view; a null controller clears the content view.
void Window::setContentViewController(const std::shared_ptr<ViewController>& controller) {
    contentViewController_ = controller;
    setContentView(controller ? controller->view() : nullptr);
}

// Limits are applied first, so every other step sees the frame that is actually used. The content
// view is resized only when the content size changes, so a pure move does no layout. The frame is
// saved even when it did not change; the presenter, the menu and the popovers only react to a real
// change.
void Window::setFrame(Rect frame) {
    frame = frameWithinLimits(frame);
    Size oldContent = contentRect().size;
    bool moved = frame_ != frame;
    frame_ = frame;
    Size newContent = contentRect().size;
    if (contentView_ && oldContent != newContent) contentView_->setFrame(Rect{{0, 0}, newContent});
    if (oldContent != newContent) setNeedsDisplay();
    saveFrameIfNeeded();
    if (!moved) return;
    tellPresenter(WindowChange::Frame);
    // What floats over the window goes with it: popovers to where their anchors are now; an
    // open menu, placed for the old frame, closes.
    if (MenuTracker::shared().isOpenOver(*this)) MenuTracker::shared().close();
    Popover::followAnchorsIn(*this);
}

// Keeps the top-left corner fixed. Example: with the top at y 800 and a content height of 300,
// origin.y becomes 800 − (300 + title).
void Window::setContentSize(Size size) {
    Point top = topLeft();
    // Cut before placing: a huge height would swallow the top's coordinate.
    Size limited = frameWithinLimits(Rect{{}, {size.width, size.height + titleBarHeight(styleMask_)}}).size;
    setFrame(Rect{{top.x, top.y - limited.height}, limited});
}

// In y-up coordinates the origin sits one frame height below the requested top edge.
void Window::setFrameTopLeftPoint(Point point) {
    setFrame(Rect{{point.x, point.y - frame_.size.height}, frame_.size});
}

void Window::center() {
    Rect visible = Screen::visibleFrame();
    setFrame(Rect{{visible.midX() - frame_.size.width / 2, visible.midY() - frame_.size.height / 2}, frame_.size});
}

// Returns the top-left point for the next window in the cascade, 20 to the right and 20 lower. A
// window placed at (100, 700) returns (120, 680).
Point Window::cascadeTopLeftFromPoint(Point point) {
    constexpr double kOffset = 20;
    Rect visible = Screen::visibleFrame();
    Size size = frame_.size;
    Point top;
    if (point.x == 0 && point.y == 0) {
        // Left where it is, only moved onto the visible screen; a window larger than the
        // screen keeps its title bar at the top and its left edge at the left.
        top = topLeft();
        // The std::max keeps the upper bound at or above the lower one when the window is wider
        // than the visible area, so std::clamp gets a valid range.
        top.x = std::clamp(top.x, visible.minX(), std::max(visible.minX(), visible.maxX() - size.width));
        // For a window taller than the screen, the lower bound becomes maxY, which pins the top
        // edge there.
        top.y = std::clamp(top.y, std::min(visible.maxY(), visible.minY() + size.height), visible.maxY());
    } else {
        top = point;
        Rect placed{{top.x, top.y - size.height}, size};
        bool onScreen = placed.minX() >= visible.minX() && placed.maxX() <= visible.maxX() &&
                        placed.minY() >= visible.minY() && placed.maxY() <= visible.maxY();
        // A step that would push any part off the screen starts the cascade again.
        if (!onScreen) top = Point{visible.minX(), visible.maxY()};
    }
    // An unchanged position skips setFrame, and with it the save, the presenter call and the
    // popover updates.
    if (top != topLeft()) setFrameTopLeftPoint(top);
    return Point{top.x + kOffset, top.y - kOffset};
}

// The name is stored even when it is empty; an empty name turns saving off and returns false. A
// saved value is used only if it parses as four numbers with positive width and height; otherwise
// the frame stays as it is. A restored frame is saved again by setFrame.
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

// %g keeps six significant digits, so a coordinate with more digits is stored rounded.
void Window::saveFrameIfNeeded() {
    if (autosaveName_.empty()) return;
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%g %g %g %g", frame_.origin.x, frame_.origin.y, frame_.size.width,
                  frame_.size.height);
    foundation::UserDefaults::standard().setObject(autosaveKey(autosaveName_), foundation::Value(buffer));
}

// Key status lives in Application; the window only compares itself with the key window.
bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

// A window that is miniaturized, or whose application is hidden, is still marked ordered but not
// visible.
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

void Window::keyStatusDidChange() {
    if (auto view = std::dynamic_pointer_cast<View>(firstResponder())) view->windowKeyStatusDidChange();
}

// Miniaturization is cleared before orderFront so that orderFront computes visible_ as true.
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

// Does nothing unless the style allows it. The window stays ordered but is not visible while
// miniaturized.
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

// keepAlive holds the window in case an observer or Application drops the last other reference
// during the close. The notification goes out before any state changes, so observers still see the
// window open. The popups are walked over a copy so that popups_ can change while they close.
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

// Once respondsToSelector has passed, the only selector left for the else branch is
// performMiniaturize.
bool Window::performSelector(const std::string& selector, const foundation::ObjectPtr&) {
    if (!respondsToSelector(selector)) return false;
    if (selector == "performClose")
        performClose();
    else
        miniaturize();
    return true;
}

// With no first responder set, or once it has been destroyed, the window itself answers.
std::shared_ptr<Responder> Window::firstResponder() const {
    if (auto r = firstResponder_.lock()) return r;
    return std::const_pointer_cast<Window>(std::static_pointer_cast<const Window>(shared_from_this()));
}

// The current responder must resign first; the window itself is never asked. Null or the window
// clears focus. If the candidate refuses, focus is left empty, because the old responder has
// already resigned.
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

// Focus inside the subtree that is leaving is dropped, so it does not point to a view outside the
// window.
void Window::viewWillLeave(View* view) {
    if (auto r = std::dynamic_pointer_cast<View>(firstResponder_.lock()); r && r->isDescendantOf(view))
        firstResponder_.reset();
    pointer_.viewWillLeave(view);
}

// A closed window drops every event.
void Window::sendEvent(const Event& e) {
    if (closed_) return;
    // Base y grows upwards and the bar sits above the content, so y ≥ content height is inside the
    // bar. Mouse events there other than a left press are swallowed.
    if (e.isMouse() && showsMenuBar_ && e.locationInWindow.y >= contentRect().size.height) {
        // The menu bar is the window's own, above the content: no view sees the press.
        if (e.type == EventType::LeftMouseDown) {
            if (!isKeyWindow() && canBecomeKeyWindow()) makeKeyAndOrderFront();
            MenuBar::pressAt(self(), e.locationInWindow.x);
        }
        return;
    }
    // Every non-mouse event that is not KeyDown goes to keyUp.
    if (!e.isMouse()) {
        auto responder = firstResponder();
        if (e.type == EventType::KeyDown)
            responder->keyDown(e);
        else
            responder->keyUp(e);
        return;
    }
    if (e.isMouseDown()) {
        // The window becomes key before the hit test, so the press lands in a key window.
        if (!isKeyWindow() && canBecomeKeyWindow()) makeKeyAndOrderFront();
        auto hit = contentView_ ? contentView_->hitTest(e.locationInWindow) : nullptr;
        // A press elsewhere closes an open menu, and does nothing else (its release finds no
        // view that took the press); one on the control that opened it toggles it.
        if (MenuTracker::shared().pressWillGoTo(hit.get())) {
            pointer_.dropPress();
            return;
        }
    }
    // Moves, drags, releases and presses that are not swallowed go to the pointer state with the
    // content view, which may be null.
    pointer_.handle(e, contentView_.get());
}

// Builds the key view loop. Subviews are pushed in reverse, so they are popped in their own order,
// giving a pre-order walk. A view that does not accept first responder is not listed, but its
// subviews are still visited. The set keeps a responder that two wrappers both name to one entry.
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

// Finds the current responder's place in the loop and offers focus to the following entries,
// wrapping around. The walk stops when it comes back to the current responder, or after n tries.
bool Window::selectKeyView(bool forward) {
    auto loop = keyViewLoop();
    const std::size_t n = loop.size();
    if (n == 0) return false;
    auto current = firstResponder();
    auto here = std::find(loop.begin(), loop.end(), current);
    // A wrapper made first responder itself counts as the responder it stands for.
    if (auto view = std::dynamic_pointer_cast<View>(current); view && here == loop.end())
        here = std::find(loop.begin(), loop.end(), view->keyViewResponder());
    // When the current responder is not in the loop, the start is set so that the first step lands
    // on an end. With n = 3 going forward, start is 2 and the candidates are 0, 1, 2; going
    // backward, start is 0 and the first candidate is 2.
    std::size_t start = here != loop.end() ? static_cast<std::size_t>(here - loop.begin()) : forward ? n - 1 : 0;
    for (std::size_t step = 1; step <= n; ++step) {
        const auto& candidate = loop[forward ? (start + step) % n : (start + n - step) % n];
        if (candidate == current) return false;
        // One that refuses focus is passed over.
        if (makeFirstResponder(candidate)) return true;
    }
    return false;
}

// Tab moves forward and Shift-Tab moves backward. Other keys go up the responder chain.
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

// Drops the view's rectangles and lets the view add them again.
void Window::invalidateCursorRectsForView(View* view) {
    if (!view) return;
    view->discardCursorRects();
    view->resetCursorRects();
}

// The innermost view under the point answers first, then its ancestors. Within a view, rectangles
// are read in reverse, so the one added last wins where they overlap. With no match the cursor is
// the arrow.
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

// Requests are merged into one main-queue pass, and layoutIfNeeded clears the flag. The weak
// pointer lets a window that has been destroyed skip the pass.
void Window::setNeedsLayout() {
    if (layoutScheduled_) return;
    layoutScheduled_ = true;
    std::weak_ptr<Window> weak = self();
    dispatch::MainQueue::shared().async([weak] {
        if (auto w = weak.lock()) w->layoutIfNeeded();
    });
}

// Changes visibility without touching ordered_ or miniaturized_; the presenter is told only on a
// real change.
void Window::setVisibleForHide(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    tellPresenter(WindowChange::Visibility);
}

void Window::tellPresenter(WindowChange change) {
    if (auto* presenter = currentPresenter()) presenter->windowChanged(*this, change);
}

// setFrame(frame_) applies the limits again with the new bar height, which can shrink the window
// from the bottom.
void Window::setShowsMenuBar(bool shows) {
    if (showsMenuBar_ == shows) return;
    showsMenuBar_ = shows;
    setFrame(frame_);  // the bar counts against the size limits
    setNeedsDisplay();
    tellPresenter(WindowChange::Frame);
}

double Window::menuBarHeight() const { return showsMenuBar_ ? MenuBar::kHeight : 0; }

// The surface is what the backing store holds: the content with the menu bar above it, at the
// content origin.
Rect Window::surfaceFrame() const {
    Rect content = contentRect();
    return Rect{content.origin, {content.size.width, content.size.height + menuBarHeight()}};
}

// Inverse of surfaceFrame. A surface shorter than the bar gives zero content height rather than a
// negative one.
void Window::setSurfaceFrame(Rect surface) {
    double contentHeight = std::max(0.0, surface.size.height - menuBarHeight());
    double titleBar = (styleMask_ & kWindowStyleTitled) ? kTitleBarHeight : 0;
    setFrame(Rect{surface.origin, {surface.size.width, contentHeight + titleBar}});
}

// Flipping y within the surface height is its own inverse, so both directions use the same
// formula. With 300 of content and no bar, surface y 0 (the top) is base y 300.
Point Window::surfacePointToBase(Point p) const {
    return Point{p.x, contentRect().size.height + menuBarHeight() - p.y};
}

Point Window::basePointToSurface(Point p) const {
    return Point{p.x, contentRect().size.height + menuBarHeight() - p.y};
}

// The presenter is told once per display pass, and displayIfNeeded clears the flag. With no
// presenter the flag stays clear, so the next request tries again.
void Window::tellNeedsDisplay() {
    if (toldNeedsDisplay_) return;
    if (auto* presenter = currentPresenter()) {
        toldNeedsDisplay_ = true;
        presenter->windowNeedsDisplay(*this);
    }
}

// Keeps up to 256 separate requests; past that, the whole window is repainted and no more are
// recorded until placeDirtyViews runs.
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

// placeDirtyViews runs first so the backing is sized for the current content and bar before the
// bar strip, at surface y 0 to bar height, is marked.
void Window::menuBarNeedsDisplay() {
    if (!showsMenuBar_) return;
    placeDirtyViews();
    backing_.invalidate(foundation::makeRect(0, 0, contentRect().size.width, menuBarHeight()));
    tellNeedsDisplay();
}

// Pending paint in any popup counts as well.
bool Window::needsDisplay() const {
    if (everythingDirty_ || !dirtyViews_.empty() || backing_.needsDisplay()) return true;
    for (auto& popup : popups_)
        if (popup->needsDisplay()) return true;
    return false;
}

// The backing is sized in whole pixels, rounded up. A full repaint marks the backing and every
// popup whole. Otherwise, each recorded rectangle goes to the backing or to the popup whose
// content view is the root of its view tree. A view in neither tree, or one that has been
// destroyed, is dropped.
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
        // min and abs give a proper rectangle even when a flipped view swaps the corners.
        Rect base = foundation::makeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
        if (root == contentView_) {
            // The base top edge becomes the surface top-left corner. Example: with 300 of content,
            // a 20 bar and a base rectangle from y 10 to 50, the corner is at surface y 300 + 20 −
            // 50 = 270.
            Point topLeft = basePointToSurface(Point{base.minX(), base.maxY()});
            backing_.invalidate(Rect{topLeft, base.size});
            continue;
        }
        for (auto& popup : popups_)
            if (popup->contentView() == root) popup->invalidate(base);
    }
    dirtyViews_.clear();
}

// The background fills the whole surface and the bar is painted at its top. The content is then
// moved down by the bar and flipped, so views draw in y-up base coordinates.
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

// Order matters: layout can move anchors, popovers follow them, and only then are the dirty
// records placed. The told flag is cleared before painting, so a request made while painting
// reaches the presenter again. Returns the rectangles the backing painted.
std::vector<Rect> Window::displayIfNeeded() {
    layoutIfNeeded();
    // Laid out, anchors may have moved: their popovers follow before anything is painted.
    Popover::followAnchorsIn(*this);
    placeDirtyViews();
    toldNeedsDisplay_ = false;
    std::vector<Rect> painted;
    Application::shared().effectiveAppearance()->performAsCurrentDrawingAppearance([&] {
        painted = backing_.display([this](GraphicsContext& context) { paintSurface(context); });
    });
    return painted;
}

// A copy of the backing with each shown popup drawn over it. The y offset is measured down from
// the surface top: with surface maxY 900 and popup maxY 850, the popup lands 50 down.
Bitmap Window::snapshot() {
    displayIfNeeded();
    Bitmap out = backing_.bitmap().copy();
    if (out.isNull()) return out;
    Rect surface = surfaceFrame();
    // Destroyed however the popups' painting ends.
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(out.surface()), cairo_destroy);
    for (auto& popup : std::vector<std::shared_ptr<PopupWindow>>(popups_)) {
        if (!popup->isShown()) continue;
        popup->displayIfNeeded();
        Rect f = popup->frame();
        cairo_set_source_surface(cr.get(), popup->bitmap().surface(), f.minX() - surface.minX(), surface.maxY() - f.maxY());
        cairo_paint(cr.get());
    }
    // The cairo context is released before the bitmap is returned.
    cr.reset();
    return out;
}

// The view's bounds are converted to base coordinates and then offset by the frame origin of the
// popup that holds the view, or else by the content origin.
Rect Window::screenRectForView(const View& view) const {
    Rect b = view.bounds();
    Point p1 = view.convertPointToView(b.origin, nullptr);
    Point p2 = view.convertPointToView(Point{b.maxX(), b.maxY()}, nullptr);
    // Base coordinates are the popup's for a view painted in one, else the content's.
    auto popup = popupHolding(view);
    Point origin = popup ? popup->frame().origin : contentRect().origin;
    return foundation::makeRect(origin.x + std::min(p1.x, p2.x), origin.y + std::min(p1.y, p2.y), std::abs(p2.x - p1.x),
                                std::abs(p2.y - p1.y));
}

// A popup that is added twice is kept once.
void Window::addPopup(const std::shared_ptr<PopupWindow>& popup) {
    if (std::find(popups_.begin(), popups_.end(), popup) == popups_.end()) popups_.push_back(popup);
}

// Finds the root of the view's tree and returns the popup whose content view is that root, or null
// when there is none.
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

// Duplicates are allowed in the queue; layoutIfNeeded filters them out.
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
    // Indexed rather than iterated, because layout() can append to the vector while the loop runs.
    for (std::size_t i = 0; i < viewsNeedingLayout_.size(); ++i) {
        auto view = viewsNeedingLayout_[i].lock();
        // A view that has been destroyed, has already been laid out, or now belongs to another
        // window is skipped.
        if (!view || !view->needsLayout() || view->window().get() != this) continue;
        if (!laidOut.insert(view.get()).second) {
            later.push_back(view);
            continue;
        }
        view->setNeedsLayout(false);
        view->layout();
    }
    viewsNeedingLayout_ = std::move(later);
    // The flag is cleared before setNeedsLayout is called, so a deferred view really schedules a
    // new pass.
    layoutScheduled_ = false;
    if (!viewsNeedingLayout_.empty()) setNeedsLayout();
}

}  // namespace vlm::appkit
