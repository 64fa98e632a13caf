#include "controls/MacScrollViewMetrics.h"

#include "platform/react/bridge.h"

namespace vlm::controls {

using foundation::Value;

std::vector<react::ExportedMethod> MacScrollViewMetrics::exportedMethods() {
    std::weak_ptr<MacScrollViewMetrics> weak = self<MacScrollViewMetrics>();
    return {{"getMetrics", react::ExportedMethod::Kind::Promise,
             [weak](const foundation::Array& args, const std::shared_ptr<react::Promise>& promise) {
                 auto module = weak.lock();
                 if (!module) return;
                 module->getMetrics(args.empty() ? Value() : args[0], promise);
             }}};
}

void MacScrollViewMetrics::getMetrics(const Value& reactTag, const std::shared_ptr<react::Promise>& promise) {
    auto bridge = this->bridge();
    // A tag that is not a number names no view.
    std::optional<std::int64_t> tag = reactTag.isNumber() ? reactTag.integerReading() : std::nullopt;
    if (!bridge || !tag) {
        promise->reject("not_found", "View not found for reactTag");
        return;
    }
    bridge->uiManager().addUIBlock([tag = *tag, promise](const react::UIManager& manager) {
        auto view = manager.viewForTag(tag);
        if (!view) {
            promise->reject("not_found", "View not found for reactTag");
            return;
        }
        auto scroll = findScrollViewInView(view);
        if (!scroll) {
            promise->reject("not_scroll_view", "No NSScrollView found under reactTag");
            return;
        }
        auto document = scroll->documentView();
        if (!document) {
            promise->reject("no_document_view", "ScrollView has no documentView");
            return;
        }
        auto clip = scroll->contentView();
        double offsetY = clip ? clip->bounds().origin.y : 0;
        double viewportHeight = clip ? clip->bounds().size.height : 0;
        promise->resolve(foundation::Dictionary{
            {"offsetY", offsetY},
            {"viewportHeight", viewportHeight},
            {"contentHeight", document->bounds().size.height},
        });
    });
}

std::shared_ptr<appkit::ScrollView> MacScrollViewMetrics::findScrollViewInView(const std::shared_ptr<appkit::View>& view) {
    if (!view) return nullptr;
    if (auto scroll = std::dynamic_pointer_cast<appkit::ScrollView>(view)) return scroll;
    for (const auto& sub : view->subviews())
        if (auto found = findScrollViewInView(sub)) return found;
    return nullptr;
}

VLM_REGISTER_MODULE(MacScrollViewMetrics);

}  // namespace vlm::controls
