#include "platform/react/scroll_view_type.h"

#include "platform/appkit/scroll_view.h"
#include "platform/react/view_manager.h"

namespace vlm::react {

namespace {

// The scrolled content: as wide as the visible area, as tall as the content says.
class ScrollContentView : public appkit::View {
public:
    using appkit::View::View;
    bool isFlipped() const override { return flipped_; }
    const char* className() const override { return "ScrollContentView"; }
    void setFlipped(bool flipped) { flipped_ = flipped; }

private:
    bool flipped_ = true;
};

// A scroll view that tells its "onScroll" callback each new offset (the wheel, or the
// "contentOffsetY" property).
class EventScrollView : public appkit::ScrollView {
public:
    using appkit::ScrollView::ScrollView;
    static std::shared_ptr<EventScrollView> make() {
        auto view = std::make_shared<EventScrollView>();
        view->ensureClipView();
        return view;
    }
    void setOnScroll(EventCallback callback) { onScroll_ = std::move(callback); }

    void reflectScrolledClipView(appkit::ClipView& clipView) override {
        appkit::ScrollView::reflectScrolledClipView(clipView);
        if (&clipView != contentView().get()) return;
        auto offset = clipView.bounds().origin;
        if (offset.x == lastOffset_.x && offset.y == lastOffset_.y) return;
        lastOffset_ = offset;
        if (!onScroll_) return;
        auto document = documentView();
        auto content = document ? document->bounds().size : foundation::Size{};
        auto visible = clipView.bounds().size;
        onScroll_(foundation::Dictionary{
            {"contentOffset", foundation::Dictionary{{"x", offset.x}, {"y", offset.y}}},
            {"contentSize", foundation::Dictionary{{"width", content.width}, {"height", content.height}}},
            {"layoutMeasurement", foundation::Dictionary{{"width", visible.width}, {"height", visible.height}}},
        });
    }

private:
    EventCallback onScroll_;
    foundation::Point lastOffset_{};
};

// The "ScrollView" type: a scroll view whose document view is `contentHeight` tall and
// scrolled to `contentOffsetY` (the clip view's bounds origin, in the document's
// coordinates); `flipped` (default true) says whether the document's y grows downwards;
// `showsVerticalScrollIndicator` (default false) shows the vertical scroller.
class ScrollViewManager : public ViewManager {
public:
    ScrollViewManager() {
        declareProp<appkit::ScrollView>("contentHeight", PropKind::Number, setContentHeight);
        declareProp<appkit::ScrollView>("contentOffsetY", PropKind::Number, setContentOffsetY);
        declareProp<appkit::ScrollView>("flipped", PropKind::Boolean, setFlipped);
        declareProp<appkit::ScrollView>("showsVerticalScrollIndicator", PropKind::Boolean, setShowsVerticalScroller);
        declareEvent<EventScrollView>("onScroll", PropKind::DirectEvent, &EventScrollView::setOnScroll);
    }

    std::string moduleName() const override { return "ScrollView"; }

    std::shared_ptr<appkit::View> view() override {
        auto scroll = EventScrollView::make();
        auto document = std::make_shared<ScrollContentView>();
        document->setAutoresizingMask(appkit::kViewWidthSizable);
        scroll->setDocumentView(document);
        return scroll;
    }

    // Children scroll with the content: their frames are in the document's coordinates.
    std::shared_ptr<appkit::View> childContainer(const std::shared_ptr<appkit::View>& view) const override {
        return static_cast<const appkit::ScrollView&>(*view).documentView();
    }

    foundation::Dictionary inspectView(const appkit::View& view) const override {
        const auto& scroll = static_cast<const appkit::ScrollView&>(view);
        auto document = scroll.documentView();
        return foundation::Dictionary{
            {"contentHeight", document ? document->bounds().size.height : 0.0},
            {"contentOffsetY", scroll.contentView()->bounds().origin.y},
            {"flipped", document && document->isFlipped()},
            {"showsVerticalScrollIndicator", scroll.hasVerticalScroller()},
        };
    }

private:
    static void setContentHeight(const foundation::Value& raw, appkit::ScrollView& scroll) {
        double height = std::max(0.0, numberOf(raw, 0));
        scroll.documentView()->setFrameSize(foundation::Size{scroll.contentView()->bounds().size.width, height});
    }
    static void setContentOffsetY(const foundation::Value& raw, appkit::ScrollView& scroll) {
        scroll.contentView()->scrollToPoint(foundation::Point{0, numberOf(raw, 0)});
    }
    static void setShowsVerticalScroller(const foundation::Value& raw, appkit::ScrollView& scroll) {
        scroll.setHasVerticalScroller(booleanOf(raw, false));
        // The clip view makes room for the scroller (the document follows its width).
        scroll.tile();
    }
    static void setFlipped(const foundation::Value& raw, appkit::ScrollView& scroll) {
        static_cast<ScrollContentView&>(*scroll.documentView()).setFlipped(booleanOf(raw, true));
    }
};

}  // namespace

void registerScrollViewType() {
    ComponentRegistry::registerType("ScrollView", viewManagerFactory<ScrollViewManager>());
}

}  // namespace vlm::react
