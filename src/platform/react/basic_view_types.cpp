/*
 * Adapts BasicView to the component interface. Each component owns one BasicView and forwards its
 * pointer events to the event sink as Values. Each raw property is mapped to a setter on that
 * view. describeView lists the same property names with their kinds for the JavaScript side.
 * registerBuiltInViewTypes installs the "View" factory and description, then the scroll view and
 * text view types and the "Text" description.
 */
#include "platform/react/basic_view.h"
#include "platform/react/component.h"
#include "platform/react/scroll_view_type.h"
#include "platform/react/style_color.h"
#include "platform/react/text_label.h"

namespace vlm::react {

namespace {

// The "View" type: a container whose style may give it a background, a border (rounded
// corners round both) and an opacity ("backgroundColor", "borderColor", "borderWidth",
// "borderRadius", "opacity"; null clears them), with pointer events as event properties.
class BasicViewComponent : public ComponentHandle {
public:
    explicit BasicViewComponent(ViewEventSink events) : view_(std::make_shared<BasicView>()) {
        // The sink is moved into the lambda the view keeps; an empty sink makes pointer events
        // vanish without notice.
        view_->setPointerSink([events = std::move(events)](const std::string& name, foundation::Dictionary body) {
            if (events) events(name, foundation::Value(std::move(body)));
        });
    }
    std::shared_ptr<appkit::View> view() const override { return view_; }
    void updateProps(const foundation::Dictionary& props) override {
        // Non-numeric values, null included, take the fallback: 0 for border width and radius, 1
        // for opacity. Dropping "opacity" therefore restores full opacity.
        auto number = [](const foundation::Value& v, double fallback) {
            return v.isInt() || v.isDouble() ? v.asNumber() : fallback;
        };
        for (const auto& [key, value] : props) {
            if (key == "backgroundColor") view_->setBackgroundColor(colorFromStyleValue(value));
            else if (key == "borderColor") view_->setBorderColor(colorFromStyleValue(value));
            else if (key == "borderWidth") view_->setBorderWidth(number(value, 0));
            else if (key == "borderRadius") view_->setBorderRadius(number(value, 0));
            else if (key == "opacity") view_->setAlphaValue(number(value, 1));
            else if (isPointerEvent(key)) view_->setPointerCallback(key, value.isNull() ? false : value.boolReading().value_or(true));
        }
    }
    // The type has no commands, so every command is ignored.
    void handleCommand(const std::string&, const foundation::Array&) override {}

    static bool isPointerEvent(const std::string& key) {
        return key == "onPress" || key == "onPressIn" || key == "onPressOut" || key == "onHoverIn" || key == "onHoverOut";
    }

private:
    std::shared_ptr<BasicView> view_;
};

ViewTypeDescription describeView() {
    ViewTypeDescription d;
    for (const char* name : {"backgroundColor", "borderColor"}) d.props.push_back({name, "any"});
    for (const char* name : {"borderWidth", "borderRadius", "opacity"}) d.props.push_back({name, "number"});
    for (const char* name : {"onPress", "onPressIn", "onPressOut", "onHoverIn", "onHoverOut"})
        d.props.push_back({name, "bubblingEvent"});
    return d;
}

ViewTypeDescription describeText() {
    ViewTypeDescription d;
    d.props = {{"spans", "list"}, {"lineHeight", "number"}, {"numberOfLines", "number"}, {"textAlign", "text"}};
    return d;
}

}  // namespace

void registerBuiltInViewTypes() {
    ComponentRegistry::registerType(
        "View", [](std::int64_t, ViewEventSink events) { return std::make_unique<BasicViewComponent>(std::move(events)); });
    ComponentRegistry::registerDescription("View", describeView);
    registerScrollViewType();
    registerTextViewType();
    ComponentRegistry::registerDescription("Text", describeText);
}

}  // namespace vlm::react
