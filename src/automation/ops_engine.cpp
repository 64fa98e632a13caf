// A run with the engine (--automation --bundle): the driver evaluates in the engine and finds
// views as a person would, by what identifies them.
#include "automation/channel.h"
#include "automation/host_access.h"
#include "automation/op_registry.h"
#include "platform/appkit/application.h"
#include "platform/appkit/popover.h"
#include "platform/appkit/view_controller.h"
#include "platform/foundation/json.h"
#include "platform/javascript/engine_js_side.h"
#include "platform/react/root_view.h"

namespace vlm::automation {

using foundation::Dictionary;
using foundation::Value;

namespace {

void evaluate(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto source = requireString(params, "source");
    const auto& engine = Channel::engine();
    if (!engine) throw OpError("not_enabled", "js.eval needs the engine: start the host with --automation --bundle");
    engine->evaluate(std::move(source), [reply](const javascript::EvalResult& result) {
        if (!result.ok) {
            reply->error("js_error", result.error);
            return;
        }
        auto value = foundation::parseJson(result.json);
        reply->ok(value ? *value : Value());
    });
}

// The tags of the mounted views whose accessibility identifier is the one asked for, in tree
// order: windows in their order, then shown popovers, each view before its subviews.
void find(const Dictionary& params, const std::shared_ptr<Reply>& reply) {
    auto identifier = requireString(params, "identifier");
    auto& ui = requireBridge().uiManager();
    std::vector<std::shared_ptr<appkit::View>> roots;
    for (const auto& window : appkit::Application::shared().windows())
        if (auto content = window->contentView()) roots.push_back(content);
    for (const auto& popover : appkit::Popover::popovers())
        if (popover->isShown() && popover->contentViewController())
            if (auto content = popover->contentViewController()->view()) roots.push_back(content);
    std::vector<std::int64_t> found;
    for (const auto& root : roots) {
        std::vector<std::shared_ptr<appkit::View>> stack{root};
        while (!stack.empty()) {
            auto view = std::move(stack.back());
            stack.pop_back();
            if (view->accessibilityIdentifier() == identifier)
                if (auto tag = ui.tagForView(view.get())) found.push_back(*tag);
            const auto& subs = view->subviews();
            for (auto it = subs.rbegin(); it != subs.rend(); ++it) stack.push_back(*it);
        }
    }
    reply->ok(foundation::Array(found.begin(), found.end()));
}

}  // namespace

VLM_AUTOMATION_OP(JsEval, "js.eval", evaluate);
VLM_AUTOMATION_OP(UiFind, "ui.find", find);

}  // namespace vlm::automation
