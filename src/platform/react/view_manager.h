#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/view.h"
#include "platform/foundation/value.h"
#include "platform/react/component.h"

namespace vlm::react {

// How a view manager declares a property.
enum class PropKind { Text, Boolean, Number, List, BubblingEvent, DirectEvent };

// An event callback of a view: sends its body to the JavaScript side, with the view's tag.
using EventCallback = std::function<void(foundation::Dictionary body)>;

// A native view type as the JavaScript side knows it: a name, views created with an empty
// frame for the JavaScript layout to place, and declared properties. A value property's
// setter receives the raw value (null when the JavaScript side leaves the property out or
// drops it). An event property arrives as a boolean: true installs a callback in the view,
// false or null removes it.
class ViewManager {
public:
    struct Prop {
        std::string name;
        PropKind kind;
        std::function<void(const foundation::Value& raw, appkit::View& view)> setValue;
        std::function<void(EventCallback callback, appkit::View& view)> setCallback;

        bool isEvent() const { return kind == PropKind::BubblingEvent || kind == PropKind::DirectEvent; }
    };

    virtual ~ViewManager() = default;
    // The view type's name.
    virtual std::string moduleName() const = 0;
    // A new view with an empty frame.
    virtual std::shared_ptr<appkit::View> view() = 0;
    // The view (of this type) that holds the children mounted under `view`.
    virtual std::shared_ptr<appkit::View> childContainer(const std::shared_ptr<appkit::View>& view) const {
        return view;
    }
    // The view's type-specific state, for inspection.
    virtual foundation::Dictionary inspectView(const appkit::View& /*view*/) const { return {}; }

    const std::vector<Prop>& props() const { return props_; }
    const Prop* propNamed(std::string_view name) const;

    // Readings of raw property values: null and values of another type give the fallback
    // (empty text, the empty list).
    static std::string textOf(const foundation::Value& raw);
    static bool booleanOf(const foundation::Value& raw, bool fallback);
    static double numberOf(const foundation::Value& raw, double fallback);
    static foundation::Array listOf(const foundation::Value& raw);

protected:
    // A property with a setter of the manager's own, given the raw value.
    template <typename V>
    void declareProp(std::string name, PropKind kind, void (*setter)(const foundation::Value& raw, V& view)) {
        props_.push_back(Prop{std::move(name), kind,
                              [setter](const foundation::Value& raw, appkit::View& v) { setter(raw, static_cast<V&>(v)); },
                              nullptr});
    }
    // A boolean property applied through the view's own setter; null gives the default.
    template <typename V>
    void declareBooleanProp(std::string name, bool fallback, void (V::*setter)(bool)) {
        props_.push_back(Prop{std::move(name), PropKind::Boolean,
                              [fallback, setter](const foundation::Value& raw, appkit::View& v) {
                                  (static_cast<V&>(v).*setter)(booleanOf(raw, fallback));
                              },
                              nullptr});
    }
    // An event callback stored in the view through its setter.
    template <typename V>
    void declareEvent(std::string name, PropKind kind, void (V::*setter)(EventCallback)) {
        props_.push_back(Prop{std::move(name), kind, nullptr, [setter](EventCallback callback, appkit::View& v) {
                                  (static_cast<V&>(v).*setter)(std::move(callback));
                              }});
    }

private:
    std::vector<Prop> props_;
};

// The renderer's handle of a view made by a view manager.
std::unique_ptr<ComponentHandle> makeViewManagerComponent(const std::shared_ptr<ViewManager>& manager,
                                                          ViewEventSink events);

// The properties a manager declares, as the JavaScript side learns them.
ViewTypeDescription describeViewManager(const ViewManager& manager);

// The factory that registers a view manager class with VLM_REGISTER_VIEW_TYPE; one manager
// serves every view of its type. Its description is registered under the type's name too.
template <typename Manager>
ComponentFactory viewManagerFactory() {
    ComponentRegistry::registerDescription(Manager().moduleName(), [] { return describeViewManager(Manager()); });
    return [](std::int64_t, ViewEventSink events) {
        static const std::shared_ptr<ViewManager> manager = std::make_shared<Manager>();
        return makeViewManagerComponent(manager, std::move(events));
    };
}

}  // namespace vlm::react
