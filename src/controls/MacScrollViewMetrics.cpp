/*
 * Serves the promise-based getMetrics call. It checks the tag, then, inside a UI block, finds the
 * first scroll view at or under the tagged view. Each failure rejects with its own code. Success
 * resolves with the vertical offset, the visible height and the document height.
 * findScrollViewInView does the search as a loop rather than by recursion.
 */
#include "controls/MacScrollViewMetrics.h"

#include "platform/react/bridge.h"

namespace vlm::controls {

using foundation::Value;

std::vector<react::ExportedMethod> MacScrollViewMetrics::exportedMethods() {
    // The closure holds the module weakly so that it does not keep the module alive. Once the
    // module is gone, a call returns without settling its promise.
    std::weak_ptr<MacScrollViewMetrics> weak = self<MacScrollViewMetrics>();
    return {{"getMetrics", react::ExportedMethod::Kind::Promise,
             [weak](const foundation::Array& args, const std::shared_ptr<react::Promise>& promise) {
                 auto module = weak.lock();
                 if (!module) return;
                 // A call with no arguments passes an empty Value. That is no integral number, so
                 // the call ends in "not_found".
                 module->getMetrics(args.empty() ? Value() : args[0], promise);
             }}};
}

void MacScrollViewMetrics::getMetrics(const Value& reactTag, const std::shared_ptr<react::Promise>& promise) {
    auto bridge = this->bridge();
    // Only an integral number is a tag: a fraction, a boolean or a text names no view.
    std::optional<std::int64_t> tag = react::tagFromValue(reactTag);
    // A missing bridge and an unusable tag give the same "not_found" rejection as an unknown tag
    // does inside the block.
    if (!bridge || !tag) {
        promise->reject("not_found", "View not found for reactTag");
        return;
    }
    // The block captures the tag by value and shares the promise, so the promise is settled from
    // inside the block on each path.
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
        // Without a clip view, offset and height are reported as 0, while contentHeight still
        // comes from the document. For example, a document 1200 tall with its clip at y 300 and
        // 400 high gives offsetY 300, viewportHeight 400 and contentHeight 1200.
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
    // Depth first in pre-order, in a loop, as mounted trees can be deep: subviews are pushed
    // last to first so that the earlier subtree is searched first.
    std::vector<std::shared_ptr<appkit::View>> stack;
    if (view) stack.push_back(view);
    while (!stack.empty()) {
        // The element is moved out before pop_back, because pop_back destroys the back element.
        auto current = std::move(stack.back());
        stack.pop_back();
        if (auto scroll = std::dynamic_pointer_cast<appkit::ScrollView>(current)) return scroll;
        const auto& subviews = current->subviews();
        // For subviews A and B, B is pushed first and A last, so A pops next and its whole subtree
        // is searched before B.
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

VLM_REGISTER_MODULE(MacScrollViewMetrics);

}  // namespace vlm::controls
