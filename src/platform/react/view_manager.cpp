/*
 * Looks up a view manager's declared properties by name, reads raw values with fallbacks,
 * describes the properties for the JavaScript side, and applies them through a component handle.
 * makeViewManagerComponent builds a ViewManagerComponent, which asks the manager for one new view
 * when it is constructed and keeps it for its whole life. Each property update is matched to its
 * declaration: value properties go to the setter with the raw value, and event properties get a
 * callback, or an empty one, that forwards the event body into the sink under the property's name.
 */
#include "platform/react/view_manager.h"

namespace vlm::react {

using foundation::Value;

// A linear scan in declaration order, so with a duplicate name only the first declaration is ever
// found; nullptr when nothing matches.
const ViewManager::Prop* ViewManager::propNamed(std::string_view name) const {
    for (const auto& p : props_)
        if (p.name == name) return &p;
    return nullptr;
}

std::string ViewManager::textOf(const Value& raw) { return raw.isString() ? raw.asString() : std::string(); }

bool ViewManager::booleanOf(const Value& raw, bool fallback) {
    // Null, or a value boolReading cannot read, both give the fallback.
    return raw.isNull() ? fallback : raw.boolReading().value_or(fallback);
}

double ViewManager::numberOf(const Value& raw, double fallback) {
    return raw.isNull() ? fallback : raw.doubleReading().value_or(fallback);
}

foundation::Array ViewManager::listOf(const Value& raw) { return raw.isArray() ? raw.asArray() : foundation::Array{}; }

// The description lists the properties in declaration order, each with its kind as the text name
// used below.
ViewTypeDescription describeViewManager(const ViewManager& manager) {
    ViewTypeDescription d;
    for (const auto& p : manager.props()) {
        const char* kind = "any";
        switch (p.kind) {
            case PropKind::Text: kind = "text"; break;
            case PropKind::Boolean: kind = "boolean"; break;
            case PropKind::Number: kind = "number"; break;
            case PropKind::List: kind = "list"; break;
            case PropKind::BubblingEvent: kind = "bubblingEvent"; break;
            case PropKind::DirectEvent: kind = "directEvent"; break;
        }
        d.props.push_back({p.name, kind});
    }
    return d;
}

namespace {

class ViewManagerComponent : public ComponentHandle {
public:
    // view_ is initialised from manager_ after the move, which works only because manager_ is
    // declared before view_.
    ViewManagerComponent(std::shared_ptr<ViewManager> manager, ViewEventSink events)
        : manager_(std::move(manager)), view_(manager_->view()), events_(std::move(events)) {}

    std::shared_ptr<appkit::View> view() const override { return view_; }
    // The manager is asked on each call, so the container is never cached here.
    std::shared_ptr<appkit::View> childContainer() const override { return manager_->childContainer(view_); }

    void updateProps(const foundation::Dictionary& rawProps) override {
        for (const auto& [name, raw] : rawProps) {
            const ViewManager::Prop* prop = manager_->propNamed(name);
            if (!prop) continue;  // not a property of this type
            if (!prop->isEvent()) {
                // The setter also receives null, which is how a dropped property resets the view.
                prop->setValue(raw, *view_);
                continue;
            }
            // The JavaScript side says whether it has a handler; anything but false or null
            // counts as one.
            bool on = raw.isNull() ? false : raw.boolReading().value_or(true);
            // An empty callback, when there is no handler, tells the view to remove any callback
            // it holds.
            EventCallback callback;
            if (on) {
                // The sink and the name are copied so the callback outlives this update; the sink
                // may be empty, so it is checked only when an event fires.
                callback = [events = events_, name = name](foundation::Dictionary body) {
                    if (events) events(name, Value(std::move(body)));
                };
            }
            prop->setCallback(std::move(callback), *view_);
        }
    }

    // View managers of this host declare no commands.
    void handleCommand(const std::string&, const foundation::Array&) override {}

    foundation::Dictionary inspect() const override { return manager_->inspectView(*view_); }

private:
    std::shared_ptr<ViewManager> manager_;
    std::shared_ptr<appkit::View> view_;
    ViewEventSink events_;
};

}  // namespace

std::unique_ptr<ComponentHandle> makeViewManagerComponent(const std::shared_ptr<ViewManager>& manager,
                                                          ViewEventSink events) {
    return std::make_unique<ViewManagerComponent>(manager, std::move(events));
}

}  // namespace vlm::react
