#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/appkit/view.h"
#include "platform/foundation/geometry.h"
#include "platform/react/component.h"

namespace vlm::react {

class Bridge;
class RootView;

// The registry of mounted native views by tag, and the mounting operations of the
// renderer. Main thread only, except addUIBlock, which may be called from any thread.
class UIManager {
public:
    using ViewRegistry = std::map<std::int64_t, std::weak_ptr<appkit::View>>;
    using UIBlock = std::function<void(const UIManager& manager)>;

    explicit UIManager(std::weak_ptr<Bridge> bridge) : bridge_(std::move(bridge)) {}

    std::shared_ptr<appkit::View> viewForTag(std::int64_t tag) const;
    // The tag a live view is registered under, or nothing.
    std::optional<std::int64_t> tagForView(const appkit::View* view) const;
    void registerView(std::int64_t tag, const std::shared_ptr<appkit::View>& view);
    void unregisterView(std::int64_t tag);
    // Runs the block on the main thread with the current registry.
    void addUIBlock(UIBlock block);

    struct MountError {
        std::string code;  // "not_found" or "bad_request"
        std::string message;
    };
    struct MountResult {
        std::int64_t tag = 0;
        std::optional<MountError> error;
    };
    // Creates a component of the type under the parent view, with its first properties and
    // a frame in the parent's top-left coordinates.
    MountResult mount(const std::string& type, const foundation::Dictionary& props, std::int64_t parentTag,
                      foundation::Rect frame);
    std::optional<MountError> update(std::int64_t tag, const foundation::Dictionary& props);
    std::optional<MountError> layout(std::int64_t tag, foundation::Rect frame);
    std::optional<MountError> command(std::int64_t tag, const std::string& name, const foundation::Array& args);
    std::optional<MountError> unmount(std::int64_t tag);

    // The renderer's batch operations, with tags the JavaScript side chose. `create` makes a
    // view outside the tree; `setChildren` makes a parent's list of child views exactly the
    // one given, in its container for children (views it no longer lists leave it without
    // being destroyed); `destroy` lets one view go (its subtree's views
    // each get their own call).
    std::optional<MountError> create(std::int64_t tag, const std::string& type, const foundation::Dictionary& props);
    std::optional<MountError> setChildren(std::int64_t parentTag, const std::vector<std::int64_t>& childTags);
    std::optional<MountError> destroy(std::int64_t tag);

    // The live root views, in tag order.
    std::vector<std::shared_ptr<RootView>> rootViews() const;
    // Everything inside a root view goes: its mounted components and any other view.
    void dropTree(std::int64_t rootTag);

    // The view that children mounted under the tag go into: a component's child container
    // (a scroll view's document view), or the registered view itself (a root view). Every
    // way of mounting asks this, so children land in the same place whoever places them.
    std::shared_ptr<appkit::View> containerForChildren(std::int64_t parentTag) const;

    // The mounted component with the tag, and its type name.
    const ComponentHandle* componentForTag(std::int64_t tag) const;
    std::string typeForTag(std::int64_t tag) const;

    std::int64_t allocateTag();

private:
    struct Mounted {
        std::string type;
        std::unique_ptr<ComponentHandle> handle;
    };
    const ComponentFactory* factoryForType(const std::string& type) const;
    // A new component under the tag, registered but in no parent yet.
    std::optional<MountError> instantiate(std::int64_t tag, const std::string& type);
    // The component's own properties, then the ones every view type takes.
    void applyProps(Mounted& mounted, const foundation::Dictionary& props);
    // The component leaves the registry (not the tree).
    void forget(std::int64_t tag);
    std::weak_ptr<Bridge> bridge_;
    ViewRegistry views_;
    std::map<std::int64_t, Mounted> components_;
    // The tag of each mounted component's view, so that unmounting finds a subtree's
    // components from its views without scanning every component.
    std::unordered_map<const appkit::View*, std::int64_t> componentTags_;
    std::int64_t nextTag_ = 2;
};

// The tag a value from the JavaScript side names: an integer, or a double without a
// fraction in the integers' range. A boolean, a fraction or a text names no view.
std::optional<std::int64_t> tagFromValue(const foundation::Value& value);

// Places a view in its parent from a frame given in the parent's top-left coordinates.
void placeViewInParent(appkit::View& view, foundation::Rect topLeftFrame);

}  // namespace vlm::react
