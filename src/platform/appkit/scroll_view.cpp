#include "platform/appkit/scroll_view.h"

#include <algorithm>

namespace vlm::appkit {

bool ClipView::isFlipped() const {
    auto doc = documentView();
    return doc && doc->isFlipped();
}

std::shared_ptr<ScrollView> ScrollView::create(Rect frame) {
    auto view = std::make_shared<ScrollView>(frame);
    view->ensureClipView();
    return view;
}

ScrollView::ScrollView(Rect frame) : View(frame) {}

void ScrollView::ensureClipView() {
    if (clipView_) return;
    clipView_ = std::make_shared<ClipView>();
    addSubview(clipView_);
    tile();
}

void ScrollView::setDocumentView(const std::shared_ptr<View>& view) {
    ensureClipView();
    for (auto& old : std::vector<std::shared_ptr<View>>(clipView_->subviews())) old->removeFromSuperview();
    if (view) clipView_->addSubview(view);
}

void ScrollView::tile() {
    if (!clipView_) return;
    Size size = frame().size;
    double width = std::max(0.0, size.width - (hasVerticalScroller_ ? kScrollerWidth : 0));
    double height = std::max(0.0, size.height - (hasHorizontalScroller_ ? kScrollerWidth : 0));
    Point origin = clipView_->bounds().origin;
    clipView_->setFrame(foundation::makeRect(0, 0, width, height));
    clipView_->setBoundsOrigin(origin);
}

void ScrollView::setFrame(Rect frame) {
    View::setFrame(frame);
    tile();
}

}  // namespace vlm::appkit
