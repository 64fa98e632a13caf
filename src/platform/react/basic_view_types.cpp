#include "platform/react/basic_view.h"
#include "platform/react/component.h"
#include "platform/react/scroll_view_type.h"

namespace vlm::react {

namespace {

// The "View" type: a container without properties of its own.
class BasicViewComponent : public ComponentHandle {
public:
    BasicViewComponent() : view_(std::make_shared<BasicView>()) {}
    std::shared_ptr<appkit::View> view() const override { return view_; }
    void updateProps(const foundation::Dictionary&) override {}
    void handleCommand(const std::string&, const foundation::Array&) override {}

private:
    std::shared_ptr<BasicView> view_;
};

}  // namespace

void registerBuiltInViewTypes() {
    ComponentRegistry::registerType("View",
                                    [](std::int64_t, ViewEventSink) { return std::make_unique<BasicViewComponent>(); });
    registerScrollViewType();
}

}  // namespace vlm::react
