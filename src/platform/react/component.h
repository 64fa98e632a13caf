#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/view.h"
#include "platform/foundation/value.h"

namespace vlm::react {

// Sends a view event of a mounted component to the JavaScript side: the event's name (an
// event property such as "onChange", or a component event type such as "change") and body.
using ViewEventSink = std::function<void(const std::string& name, const foundation::Value& body)>;

// A mounted native component as the renderer drives it: one view, the raw properties the
// JavaScript side sends (a null value: the property was dropped), commands, and recycling
// when it is unmounted.
class ComponentHandle {
public:
    virtual ~ComponentHandle() = default;
    virtual std::shared_ptr<appkit::View> view() const = 0;
    // The view that holds the component's children: its view, or a view inside it (a
    // scroll view's document view). Children's frames are in its coordinates.
    virtual std::shared_ptr<appkit::View> childContainer() const { return view(); }
    virtual void updateProps(const foundation::Dictionary& rawProps) = 0;
    virtual void handleCommand(const std::string& name, const foundation::Array& args) = 0;
    // Called when the component leaves the tree (a recyclable view resets itself here).
    virtual void prepareForUnmount() {}
    // The component's own state for inspection (type-specific fields).
    virtual foundation::Dictionary inspect() const { return {}; }
};

using ComponentFactory = std::function<std::unique_ptr<ComponentHandle>(std::int64_t tag, ViewEventSink events)>;

// What the JavaScript side learns of a view type: its properties and their kinds ("text",
// "boolean", "number", "list", "bubblingEvent", "directEvent", "any"), its commands, and the
// events it sends without an event property.
struct ViewTypeDescription {
    struct Prop {
        std::string name;
        std::string kind;
    };
    std::vector<Prop> props;
    std::vector<std::string> commands;
    std::vector<std::string> events;
};
using ViewTypeDescriber = std::function<ViewTypeDescription()>;

// Native view types by the name the JavaScript side uses (view managers), and renderer
// component classes by class name (found through the application's component table).
class ComponentRegistry {
public:
    static bool registerType(const std::string& typeName, ComponentFactory factory);
    static const ComponentFactory* factoryFor(const std::string& typeName);
    static bool registerClass(const std::string& className, ComponentFactory factory);
    static const ComponentFactory* classNamed(const std::string& className);
    // Descriptions, by type name or class name; made when asked, from any thread.
    static bool registerDescription(const std::string& name, ViewTypeDescriber describer);
    static std::optional<ViewTypeDescription> descriptionOf(const std::string& name);
    static std::vector<std::string> typeNames();
};

// Registers the framework's basic types ("View", "ScrollView"); called by the registry.
void registerBuiltInViewTypes();

}  // namespace vlm::react

#define VLM_REGISTER_VIEW_TYPE(Name, TypeName, Factory) \
    static const bool vlmViewTypeRegistered_##Name [[maybe_unused]] = \
        ::vlm::react::ComponentRegistry::registerType(TypeName, Factory)
#define VLM_REGISTER_VIEW_TYPE_DESCRIPTION(Name, TypeName, Describer) \
    static const bool vlmViewTypeDescribed_##Name [[maybe_unused]] = \
        ::vlm::react::ComponentRegistry::registerDescription(TypeName, Describer)
#define VLM_REGISTER_COMPONENT_CLASS(Name, ClassName, Factory) \
    static const bool vlmComponentClassRegistered_##Name [[maybe_unused]] = \
        ::vlm::react::ComponentRegistry::registerClass(ClassName, Factory)
