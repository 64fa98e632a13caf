/*
 * Shows a popover as a popup window over its anchor view's window. A process-wide list keeps shown
 * and closing popovers alive and lets Escape, window moves and lookups by number reach them.
 * Showing places the bubble on the preferred side, turned to the opposite one if it would leave
 * the screen. It reuses the popup when only its position changes. Closing tears the popup down at
 * once, but the popover stays in the list and its delegate hears of the close only two main-loop
 * turns later. While it is shown, a window-will-close observer closes it with its anchor's window
 * or the popup's owner.
 */
#include "platform/appkit/popover.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <atomic>

#include "platform/appkit/drawing/surface_limits.h"
#include "platform/appkit/popover_frame_view.h"
#include "platform/appkit/popup_window.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/dispatch/main_queue.h"

namespace vlm::appkit {

namespace {
// Numbers start at 1 and are handed out once each, so popoverWithNumber can tell popovers apart.
std::atomic<int> nextPopoverNumber{1};

// Shown and closing popovers; the list keeps them alive as a popover's window would.
std::vector<std::shared_ptr<Popover>>& liveList() {
    static std::vector<std::shared_ptr<Popover>> list;
    return list;
}
}  // namespace

std::shared_ptr<Popover> Popover::create() { return std::make_shared<Popover>(); }

Popover::Popover() : popoverNumber_(nextPopoverNumber++) {}

// Drops every observation registered for this popover, including the window-close one.
Popover::~Popover() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }

namespace {
// Content whose bubble, arrow and shadow included, stays within the surface limits.
Size contentWithinLimits(Size content) {
    using Side = PopoverFrameView::ArrowSide;
    // The frame's extra width and height are measured with empty content, using the arrow side
    // that adds to each axis.
    double extraWidth = PopoverFrameView::frameSizeForContent(Size{}, Side::Left).width;
    double extraHeight = PopoverFrameView::frameSizeForContent(Size{}, Side::Top).height;
    // A NaN size counts as 0.
    Size asked{std::isnan(content.width) ? 0 : content.width, std::isnan(content.height) ? 0 : content.height};
    Size frame = clampSurfaceSize(Size{asked.width + extraWidth, asked.height + extraHeight});
    // For example, with an extra width of 20, if the clamp limits a 120-point frame to 110, the
    // content width becomes 90.
    return Size{std::min(asked.width, frame.width - extraWidth), std::min(asked.height, frame.height - extraHeight)};
}
}  // namespace

void Popover::setContentViewController(std::shared_ptr<ViewController> controller) {
    contentViewController_ = std::move(controller);
    auto view = contentViewController_ ? contentViewController_->view() : nullptr;
    if (!view) return;
    // A popover without a size of its own takes its content's.
    if (contentSize_.width <= 0 && contentSize_.height <= 0)
        contentSize_ = contentWithinLimits(view->frame().size);
    else
        view->setFrameSize(contentSize_);
}

void Popover::setContentSize(foundation::Size size) {
    size = contentWithinLimits(size);
    contentSize_ = size;
    if (auto view = contentViewController_ ? contentViewController_->view() : nullptr) view->setFrameSize(size);
    // A shown popover is placed again at the new size.
    if (popup_) placePopup();
}

void Popover::showRelativeToRect(foundation::Rect rect, const std::shared_ptr<View>& view, RectEdge preferredEdge) {
    // Calls made while the popover is closing are ignored until finishClose.
    if (!view || closing_) return;
    positioningView_ = view;
    positioningRect_ = rect;
    preferredEdge_ = preferredEdge;
    // Only the first show joins the live list and starts watching window closes. Later calls move
    // the bubble to the new anchor.
    if (!shown_) {
        shown_ = true;
        liveList().push_back(self<Popover>());
        closeWithAnchorWindow();
    }
    placePopup();
}

void Popover::closeWithAnchorWindow() {
    // A popover cannot outlive the window it points into: it closes with it, as a user's
    // dismissal would, so its delegate hears of it.
    std::weak_ptr<Popover> weak = self<Popover>();
    // The observation covers every window (a null object). The handler itself keeps only closes of
    // the anchor's window or the popup's owner.
    foundation::NotificationCenter::defaultCenter().addObserver(
        this, kWindowWillCloseNotification, nullptr, [weak](const foundation::Notification& n) {
            auto popover = weak.lock();
            if (!popover || !popover->shown_) return;
            auto anchor = popover->positioningView();
            auto anchorWindow = anchor ? anchor->window() : nullptr;
            auto owner = popover->popup_ ? popover->popup_->owner() : nullptr;
            const auto* closing = n.object.get();
            if (closing && (closing == anchorWindow.get() || closing == owner.get())) popover->performClose();
        });
}

namespace {

// A rectangle of a view in screen coordinates, through its window or the popup it is in.
std::optional<foundation::Rect> screenRectOf(const View& view, foundation::Rect rect) {
    auto window = view.window();
    // A view outside any window has no screen rectangle, and placePopup then does nothing.
    if (!window) return std::nullopt;
    // Two opposite corners are converted, and min and abs give a positive rectangle whatever the
    // view's flipping.
    Point a = view.convertPointToView(rect.origin, nullptr);
    Point b = view.convertPointToView(Point{rect.maxX(), rect.maxY()}, nullptr);
    Point origin = window->contentRect().origin;
    // A view inside a popup is offset by the popup's frame rather than by its window's content.
    if (auto popup = window->popupHolding(view)) origin = popup->frame().origin;
    return foundation::makeRect(origin.x + std::min(a.x, b.x), origin.y + std::min(a.y, b.y), std::abs(b.x - a.x),
                                std::abs(b.y - a.y));
}

}  // namespace

void Popover::placePopup() {
    auto anchor = positioningView_.lock();
    auto content = contentViewController_ ? contentViewController_->view() : nullptr;
    auto anchorRect = anchor ? screenRectOf(*anchor, positioningRect_) : std::nullopt;
    if (!anchorRect || !content || !shown_) return;
    using Side = PopoverFrameView::ArrowSide;
    // The preferred edge is in the anchor's coordinates: in a flipped view MaxY is its bottom.
    bool flipped = anchor->isFlipped();
    Side side = Side::Top;  // the bubble below the anchor, its arrow on top
    switch (preferredEdge_) {
        case RectEdge::MinX: side = Side::Right; break;
        case RectEdge::MaxX: side = Side::Left; break;
        case RectEdge::MinY: side = flipped ? Side::Bottom : Side::Top; break;
        case RectEdge::MaxY: side = flipped ? Side::Top : Side::Bottom; break;
    }
    Size size = PopoverFrameView::frameSizeForContent(contentSize_, side);
    Rect screen = Screen::frame();
    Rect a = *anchorRect;
    // Turned to the other side when it would leave the screen there.
    if (side == Side::Top && a.minY() - size.height < screen.minY()) side = Side::Bottom;
    else if (side == Side::Bottom && a.maxY() + size.height > screen.maxY()) side = Side::Top;
    else if (side == Side::Left && a.maxX() + size.width > screen.maxX()) side = Side::Right;
    else if (side == Side::Right && a.minX() - size.width < screen.minX()) side = Side::Left;
    // The frame size depends on the arrow side, so it is measured again after a turn.
    size = PopoverFrameView::frameSizeForContent(contentSize_, side);
    double shadow = PopoverFrameView::kShadow;
    Rect frame;
    if (side == Side::Top || side == Side::Bottom) {
        // Centred on the anchor, then clamped to the screen. The max keeps the range valid when
        // the bubble is wider than the screen, which puts it at the screen's left. For example,
        // with a screen 1000 wide, a bubble 300 wide and an anchor centred at 950, 800 is clamped
        // to 700.
        double x = std::clamp(a.midX() - size.width / 2, screen.minX(), std::max(screen.minX(), screen.maxX() - size.width));
        // The bubble is pulled back by its shadow so the arrow's tip, not the shadow's edge, meets
        // the anchor.
        double y = side == Side::Top ? a.minY() - size.height + shadow : a.maxY() - shadow;
        frame = foundation::makeRect(x, y, size.width, size.height);
    } else {
        double y = std::clamp(a.midY() - size.height / 2, screen.minY(), std::max(screen.minY(), screen.maxY() - size.height));
        double x = side == Side::Left ? a.maxX() - shadow : a.minX() - size.width + shadow;
        frame = foundation::makeRect(x, y, size.width, size.height);
    }
    // Measured from the bubble's left edge or its top. In the example above, 950 − 700 puts the
    // arrow 250 points in.
    double arrowOffset = side == Side::Top || side == Side::Bottom ? a.midX() - frame.minX() : frame.maxY() - a.midY();
    // Already up on that side over the same window: the bubble moves, keeping its pixels and
    // whatever the pointer is doing in it.
    auto shownFrame = popup_ ? std::dynamic_pointer_cast<PopoverFrameView>(popup_->contentView()) : nullptr;
    // The popup is reused only for the same side, the same owner window and a popup that is still
    // shown. Anything else builds a new popup.
    if (shownFrame && shownFrame->arrowSide() == side && popup_->owner() == anchor->window() && popup_->isShown()) {
        shownFrame->setArrowOffset(arrowOffset);
        popup_->setFrame(frame);
        return;
    }
    auto frameView = std::make_shared<PopoverFrameView>(side, arrowOffset);
    frameView->setFrame(Rect{{0, 0}, size});
    Rect inFrame = PopoverFrameView::contentRectInFrame(contentSize_, side);
    content->setFrame(inFrame);
    frameView->addSubview(content);
    // The old popup closes only after the content has been moved into the new frame view.
    closePopup();
    popup_ = PopupWindow::create(PopupKind::Popover, anchor->window(), frame, frameView);
    popup_->show();
}

void Popover::closePopup() {
    if (!popup_) return;
    // popup_ is emptied before close runs, so anything reached from the close sees the popover
    // without a popup.
    auto popup = std::move(popup_);
    popup_.reset();
    popup->close();
}

void Popover::performClose() {
    // A popover that is not shown ignores the call, so a second close does nothing.
    if (!shown_) return;
    shown_ = false;
    closing_ = true;
    closePopup();
    // The close animation: the did-close callback comes two turns of the main loop later.
    auto popover = self<Popover>();
    auto& main = dispatch::MainQueue::shared();
    // The captured pointer keeps the popover alive until finishClose, even after everything else
    // has let it go.
    main.async([popover, &main] { main.async([popover] { popover->finishClose(); }); });
}

void Popover::finishClose() {
    // Clearing closing_ lets the popover be shown again. The close observer is dropped because the
    // next show registers a new one.
    closing_ = false;
    foundation::NotificationCenter::defaultCenter().removeObserver(this, kWindowWillCloseNotification);
    // Holds the popover while it is erased from the live list, so the delegate call below still
    // has it.
    auto keepAlive = self<Popover>();
    auto& list = liveList();
    list.erase(std::remove(list.begin(), list.end(), keepAlive), list.end());
    if (auto d = delegate()) d->popoverDidClose(foundation::Notification{kPopoverDidCloseNotification, keepAlive, std::nullopt});
}

bool Popover::dismissByClickOutside() {
    // Only transient popovers close on an outside click; the return value says whether this one
    // did.
    if (!shown_ || behavior_ != PopoverBehavior::Transient) return false;
    performClose();
    return true;
}

bool Popover::closeForEscape(const Window& window) {
    // The newest popover is tried first, and a single Escape closes at most one popover.
    // Application-defined ones are skipped.
    auto list = liveList();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        auto& popover = *it;
        if (!popover->shown_ || popover->behavior_ == PopoverBehavior::ApplicationDefined) continue;
        if (!popover->popup_ || popover->popup_->owner().get() != &window) continue;
        popover->performClose();
        return true;
    }
    return false;
}

void Popover::followAnchorsIn(const Window& window) {
    // Places every shown popover whose popup belongs to that window again, working over a copy of
    // the list.
    for (auto& popover : std::vector<std::shared_ptr<Popover>>(liveList())) {
        if (!popover->shown_ || !popover->popup_ || popover->popup_->owner().get() != &window) continue;
        popover->placePopup();
    }
}

// Callers get a copy, so changing it leaves the live list alone.
std::vector<std::shared_ptr<Popover>> Popover::popovers() { return liveList(); }

std::shared_ptr<Popover> Popover::popoverWithNumber(std::int64_t number) {
    for (auto& p : liveList())
        if (p->popoverNumber() == number) return p;
    return nullptr;
}

}  // namespace vlm::appkit
