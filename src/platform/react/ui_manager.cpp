/*
 * Keeps the native view tree that the JavaScript side mounts. views_ maps tags to weakly held
 * views, both root views and components; components_ owns each mounted component handle and its
 * type; componentTags_ maps a component's view back to its tag. Components are created through
 * instantiate, take props through applyProps, are ordered by setChildren and placed by layout.
 * They leave through unmount, destroy or forget, which update all three maps together. Frames
 * arrive measured from the parent's top left and are converted for unflipped parents, and failures
 * come back as MountError values.
 */
#include "platform/react/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/dispatch/main_queue.h"
#include "platform/react/bridge.h"
#include "platform/react/dependency_provider.h"
#include "platform/react/root_view.h"

namespace vlm::react {

std::optional<std::int64_t> tagFromValue(const foundation::Value& value) {
    if (value.isInt()) return value.asInt();
    if (!value.isDouble()) return std::nullopt;
    double d = value.asNumber();
    // 2^63 is the first double past the integers' range; NaN fails every comparison.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || std::trunc(d) != d) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

void placeViewInParent(appkit::View& view, foundation::Rect frame) {
    auto parent = view.superview();
    double y = frame.origin.y;
    // For a parent 200 tall and a frame at y 10 that is 50 high, the view is placed at y 140.
    if (parent && !parent->isFlipped()) y = parent->bounds().size.height - frame.origin.y - frame.size.height;
    view.setFrame(foundation::Rect{{frame.origin.x, y}, frame.size});
}

std::shared_ptr<appkit::View> UIManager::viewForTag(std::int64_t tag) const {
    auto it = views_.find(tag);
    // A tag whose view has died gives null, although its entry remains in views_.
    return it == views_.end() ? nullptr : it->second.lock();
}

std::optional<std::int64_t> UIManager::tagForView(const appkit::View* view) const {
    // This is a linear scan over every registered view, live or dead.
    for (const auto& [tag, weak] : views_)
        if (auto live = weak.lock(); live && live.get() == view) return tag;
    return std::nullopt;
}

// Registering a tag again replaces the earlier view.
void UIManager::registerView(std::int64_t tag, const std::shared_ptr<appkit::View>& view) { views_[tag] = view; }

void UIManager::unregisterView(std::int64_t tag) { views_.erase(tag); }

void UIManager::addUIBlock(UIBlock block) {
    auto bridge = bridge_.lock();
    // Without a live bridge the block is dropped rather than queued.
    if (!bridge) return;
    // The block runs with the registry as it is when the main thread gets to it.
    std::weak_ptr<Bridge> weak = bridge;
    dispatch::MainQueue::shared().async([weak, block = std::move(block)] {
        // If the bridge goes away before the main queue reaches the block, the block does not run.
        if (auto b = weak.lock()) block(b->uiManager());
    });
}

std::int64_t UIManager::allocateTag() {
    std::int64_t tag = nextTag_;
    nextTag_ += 2;  // even tags; root views take the odd ones
    return tag;
}

const ComponentFactory* UIManager::factoryForType(const std::string& type) const {
    const ComponentFactory* factory = ComponentRegistry::factoryFor(type);
    auto bridge = bridge_.lock();
    // As a fallback, the provider's table maps the type name to a class name, which is then looked
    // up in the registry.
    if (!factory && bridge && bridge->dependencyProvider()) {
        auto table = bridge->dependencyProvider()->thirdPartyFabricComponents();
        if (auto it = table.find(type); it != table.end()) factory = ComponentRegistry::classNamed(it->second);
    }
    return factory;
}

std::optional<UIManager::MountError> UIManager::instantiate(std::int64_t tag, const std::string& type) {
    const ComponentFactory* factory = factoryForType(type);
    if (!factory) return MountError{"not_found", "no view type " + type};
    std::weak_ptr<Bridge> weak = bridge_;
    // Events of a component that has left the tree have nobody to go to and are dropped.
    ViewEventSink sink = [weak, tag](const std::string& name, const foundation::Value& body) {
        auto b = weak.lock();
        if (b && b->uiManager().componentForTag(tag)) b->dispatchViewEvent(tag, name, body);
    };
    // Assigning replaces any component already under the tag; views_ and componentTags_ are filled
    // so that lookups by tag and by view agree.
    auto& mounted = components_[tag] = Mounted{type, (*factory)(tag, std::move(sink))};
    auto view = mounted.handle->view();
    componentTags_[view.get()] = tag;
    registerView(tag, view);
    return std::nullopt;
}

void UIManager::applyProps(Mounted& mounted, const foundation::Dictionary& props) {
    mounted.handle->updateProps(props);
    auto view = mounted.handle->view();
    auto text = [](const foundation::Value& v) { return v.isString() ? v.asString() : std::string(); };
    if (const foundation::Value* id = props.find("testID")) view->setAccessibilityIdentifier(text(*id));
    if (const foundation::Value* label = props.find("accessibilityLabel")) view->setAccessibilityLabel(text(*label));
}

UIManager::MountResult UIManager::mount(const std::string& type, const foundation::Dictionary& props,
                                        std::int64_t parentTag, foundation::Rect frame) {
    auto parent = containerForChildren(parentTag);
    if (!parent) return {0, MountError{"not_found", "no view with tag " + std::to_string(parentTag)}};
    // The type is checked before a tag is allocated, so an unknown type uses up no tag and
    // instantiate below cannot fail on it.
    if (!factoryForType(type)) return {0, MountError{"not_found", "no view type " + type}};
    std::int64_t tag = allocateTag();
    instantiate(tag, type);
    // As the renderer does: create, apply the first properties, insert, then lay out.
    auto& mounted = components_[tag];
    applyProps(mounted, props);
    auto view = mounted.handle->view();
    // The view is inserted before it is placed, because placeViewInParent reads the new
    // superview's flipping and height.
    parent->addSubview(view);
    placeViewInParent(*view, frame);
    return {tag, std::nullopt};
}

std::optional<UIManager::MountError> UIManager::create(std::int64_t tag, const std::string& type,
                                                       const foundation::Dictionary& props) {
    // A tag counts as in use only while its view is alive; a tag whose view has died can be
    // created again.
    if (views_.count(tag) && viewForTag(tag))
        return MountError{"bad_request", "tag " + std::to_string(tag) + " is already in use"};
    if (auto error = instantiate(tag, type)) return error;
    applyProps(components_[tag], props);
    return std::nullopt;
}

std::optional<UIManager::MountError> UIManager::setChildren(std::int64_t parentTag,
                                                            const std::vector<std::int64_t>& childTags) {
    auto container = containerForChildren(parentTag);
    if (!container) return MountError{"not_found", "no view with tag " + std::to_string(parentTag)};
    auto parent = viewForTag(parentTag);
    std::vector<std::shared_ptr<appkit::View>> wanted;
    std::vector<std::int64_t> unknown;
    for (auto tag : childTags) {
        auto it = components_.find(tag);
        if (it == components_.end()) {
            unknown.push_back(tag);
            continue;
        }
        auto view = it->second.handle->view();
        // The parent itself and repeated tags are skipped, and the first occurrence of a view
        // keeps its place.
        if (view == parent || std::find(wanted.begin(), wanted.end(), view) != wanted.end()) continue;
        wanted.push_back(std::move(view));
    }
    // Components the list leaves out go; views that are no component (a scroll view's own
    // parts, an error view) stay where they are.
    std::vector<std::shared_ptr<appkit::View>> present;
    // The subviews are copied because removing a view changes the container's list.
    for (const auto& sub : std::vector<std::shared_ptr<appkit::View>>(container->subviews())) {
        if (!componentTags_.count(sub.get())) continue;
        if (std::find(wanted.begin(), wanted.end(), sub) == wanted.end())
            sub->removeFromSuperview();
        else
            present.push_back(sub);
    }
    // From the first one out of place on, the listed views go to the end in order.
    std::size_t same = 0;
    while (same < present.size() && same < wanted.size() && present[same] == wanted[same]) ++same;
    for (std::size_t i = same; i < wanted.size(); ++i) container->addSubview(wanted[i]);
    // Unknown tags are reported only after the known children are placed, and only the first one
    // is named.
    if (!unknown.empty())
        return MountError{"not_found", "no mounted view with tag " + std::to_string(unknown.front())};
    return std::nullopt;
}

void UIManager::forget(std::int64_t tag) {
    // Extracting the node removes the entry while keeping the handle alive for the steps below; an
    // empty node means the tag is unknown, and nothing happens.
    auto node = components_.extract(tag);
    if (node.empty()) return;
    componentTags_.erase(node.mapped().handle->view().get());
    node.mapped().handle->prepareForUnmount();
    // forget leaves the view in its superview; destroy and unmount remove it themselves.
    unregisterView(tag);
}

std::optional<UIManager::MountError> UIManager::destroy(std::int64_t tag) {
    auto it = components_.find(tag);
    if (it == components_.end()) return MountError{"not_found", "no mounted view with tag " + std::to_string(tag)};
    // The view is taken before forget, because the handle is released when the extracted node
    // goes.
    auto view = it->second.handle->view();
    forget(tag);
    // Unlike unmount, this forgets only this one tag.
    view->removeFromSuperview();
    return std::nullopt;
}

std::vector<std::shared_ptr<RootView>> UIManager::rootViews() const {
    std::vector<std::shared_ptr<RootView>> roots;
    for (const auto& [tag, weak] : views_)
        if (auto root = std::dynamic_pointer_cast<RootView>(weak.lock())) roots.push_back(std::move(root));
    return roots;
}

void UIManager::dropTree(std::int64_t rootTag) {
    auto root = viewForTag(rootTag);
    if (!root) return;
    // The subviews are copied because unmounting and removing views change the list.
    for (const auto& sub : std::vector<std::shared_ptr<appkit::View>>(root->subviews())) {
        auto found = componentTags_.find(sub.get());
        // Only direct children are visited; unmount handles each child's own subtree.
        if (found != componentTags_.end())
            unmount(found->second);
        else
            sub->removeFromSuperview();
    }
}

std::optional<UIManager::MountError> UIManager::update(std::int64_t tag, const foundation::Dictionary& props) {
    auto it = components_.find(tag);
    if (it == components_.end()) return MountError{"not_found", "no mounted view with tag " + std::to_string(tag)};
    applyProps(it->second, props);
    return std::nullopt;
}

std::optional<UIManager::MountError> UIManager::layout(std::int64_t tag, foundation::Rect frame) {
    auto view = viewForTag(tag);
    // Both a live view and a component entry are needed, so root views cannot be placed through
    // this call.
    if (!view || !components_.count(tag)) return MountError{"not_found", "no mounted view with tag " + std::to_string(tag)};
    placeViewInParent(*view, frame);
    return std::nullopt;
}

std::optional<UIManager::MountError> UIManager::command(std::int64_t tag, const std::string& name,
                                                        const foundation::Array& args) {
    auto it = components_.find(tag);
    if (it == components_.end()) return MountError{"not_found", "no mounted view with tag " + std::to_string(tag)};
    it->second.handle->handleCommand(name, args);
    return std::nullopt;
}

std::optional<UIManager::MountError> UIManager::unmount(std::int64_t tag) {
    auto it = components_.find(tag);
    if (it == components_.end()) return MountError{"not_found", "no mounted view with tag " + std::to_string(tag)};
    auto root = it->second.handle->view();
    // The whole subtree leaves: children first (in tag order), then the view itself. Its
    // components are found from its views, gathered in one walk (a loop, as trees can be deep).
    std::vector<std::int64_t> leaving;
    std::vector<std::shared_ptr<appkit::View>> stack{root};
    // This is a depth-first walk with an explicit stack over every view under the root, including
    // views that are not components.
    while (!stack.empty()) {
        auto view = std::move(stack.back());
        stack.pop_back();
        // The root's own tag is left out here and added last, after the sort.
        if (auto found = componentTags_.find(view.get()); found != componentTags_.end() && found->second != tag)
            leaving.push_back(found->second);
        for (const auto& sub : view->subviews()) stack.push_back(sub);
    }
    // Descendants are forgotten in ascending tag order, not in tree order.
    std::sort(leaving.begin(), leaving.end());
    leaving.push_back(tag);
    for (auto t : leaving) forget(t);
    // Only the root leaves its superview; its descendants go with it inside it.
    root->removeFromSuperview();
    return std::nullopt;
}

std::shared_ptr<appkit::View> UIManager::containerForChildren(std::int64_t parentTag) const {
    // A component can route its children into an inner view, as the scroll view does with its
    // document view; root views and other plain views hold their children directly.
    if (auto* component = componentForTag(parentTag)) return component->childContainer();
    return viewForTag(parentTag);
}

const ComponentHandle* UIManager::componentForTag(std::int64_t tag) const {
    auto it = components_.find(tag);
    return it == components_.end() ? nullptr : it->second.handle.get();
}

std::string UIManager::typeForTag(std::int64_t tag) const {
    auto it = components_.find(tag);
    // An unknown tag gives an empty type.
    return it == components_.end() ? std::string() : it->second.type;
}

}  // namespace vlm::react
