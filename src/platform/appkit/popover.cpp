#include "platform/appkit/popover.h"

#include <algorithm>
#include <atomic>

#include "platform/dispatch/main_queue.h"

namespace vlm::appkit {

namespace {
std::atomic<int> nextPopoverNumber{1};

// Shown and closing popovers; the list keeps them alive as a popover's window would.
std::vector<std::shared_ptr<Popover>>& liveList() {
    static std::vector<std::shared_ptr<Popover>> list;
    return list;
}
}  // namespace

std::shared_ptr<Popover> Popover::create() { return std::make_shared<Popover>(); }

Popover::Popover() : popoverNumber_(nextPopoverNumber++) {}

void Popover::setContentViewController(std::shared_ptr<ViewController> controller) {
    contentViewController_ = std::move(controller);
    auto view = contentViewController_ ? contentViewController_->view() : nullptr;
    if (!view) return;
    // A popover without a size of its own takes its content's.
    if (contentSize_.width <= 0 && contentSize_.height <= 0)
        contentSize_ = view->frame().size;
    else
        view->setFrameSize(contentSize_);
}

void Popover::setContentSize(foundation::Size size) {
    contentSize_ = size;
    if (auto view = contentViewController_ ? contentViewController_->view() : nullptr) view->setFrameSize(size);
}

void Popover::showRelativeToRect(foundation::Rect rect, const std::shared_ptr<View>& view, RectEdge preferredEdge) {
    if (!view || closing_) return;
    positioningView_ = view;
    positioningRect_ = rect;
    preferredEdge_ = preferredEdge;
    if (shown_) return;
    shown_ = true;
    liveList().push_back(self<Popover>());
}

void Popover::performClose() {
    if (!shown_) return;
    shown_ = false;
    closing_ = true;
    // The close animation: the did-close callback comes two turns of the main loop later.
    auto popover = self<Popover>();
    auto& main = dispatch::MainQueue::shared();
    main.async([popover, &main] { main.async([popover] { popover->finishClose(); }); });
}

void Popover::finishClose() {
    closing_ = false;
    auto keepAlive = self<Popover>();
    auto& list = liveList();
    list.erase(std::remove(list.begin(), list.end(), keepAlive), list.end());
    if (auto d = delegate()) d->popoverDidClose(foundation::Notification{kPopoverDidCloseNotification, keepAlive, std::nullopt});
}

bool Popover::dismissByClickOutside() {
    if (!shown_ || behavior_ != PopoverBehavior::Transient) return false;
    performClose();
    return true;
}

std::vector<std::shared_ptr<Popover>> Popover::popovers() { return liveList(); }

std::shared_ptr<Popover> Popover::popoverWithNumber(std::int64_t number) {
    for (auto& p : liveList())
        if (p->popoverNumber() == number) return p;
    return nullptr;
}

}  // namespace vlm::appkit
