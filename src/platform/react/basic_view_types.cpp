#include "platform/react/basic_view.h"
#include "platform/react/component.h"
#include "platform/react/scroll_view_type.h"
#include "platform/react/style_color.h"

namespace vlm::react {

namespace {

// The "View" type: a container whose style may give it a background and a border
// ("backgroundColor", "borderColor", "borderWidth", "borderRadius"; null clears them).
class BasicViewComponent : public ComponentHandle {
public:
    BasicViewComponent() : view_(std::make_shared<BasicView>()) {}
    std::shared_ptr<appkit::View> view() const override { return view_; }
    void updateProps(const foundation::Dictionary& props) override {
        auto number = [](const foundation::Value& v) { return v.isInt() || v.isDouble() ? v.asNumber() : 0.0; };
        for (const auto& [key, value] : props) {
            if (key == "backgroundColor") view_->setBackgroundColor(colorFromStyleValue(value));
            else if (key == "borderColor") view_->setBorderColor(colorFromStyleValue(value));
            else if (key == "borderWidth") view_->setBorderWidth(number(value));
            else if (key == "borderRadius") view_->setBorderRadius(number(value));
        }
    }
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
