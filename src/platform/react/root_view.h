#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/appkit/view.h"
#include "platform/foundation/value.h"

namespace vlm::react {

class Bridge;

// A root view: the native home of one JavaScript root component. Creating it asks the
// JavaScript side to run the component; when it goes away the JavaScript side stops it.
// Its coordinates are flipped, as the JavaScript layout expects.
class RootView : public appkit::View {
public:
    static std::shared_ptr<RootView> create(const std::shared_ptr<Bridge>& bridge, std::string moduleName,
                                            foundation::Value initialProperties);
    RootView(std::weak_ptr<Bridge> bridge, std::int64_t rootTag, std::string moduleName, foundation::Value props);
    ~RootView() override;

    bool isFlipped() const override { return true; }
    const char* className() const override { return "RootView"; }
    std::int64_t rootTag() const { return rootTag_; }
    const std::string& moduleName() const { return moduleName_; }
    const foundation::Value& initialProperties() const { return initialProperties_; }
    // A new size is told to the JavaScript side, which lays the component out again.
    void setFrame(appkit::Rect frame) override;

private:
    std::weak_ptr<Bridge> bridge_;
    std::int64_t rootTag_;
    std::string moduleName_;
    foundation::Value initialProperties_;
};

// The delegate's root-view factory: makes a root view for a module name and properties.
class RootViewFactory : public foundation::Object {
public:
    explicit RootViewFactory(std::weak_ptr<Bridge> bridge) : bridge_(std::move(bridge)) {}
    static constexpr const char* kViewSelector = "viewWithModuleName:initialProperties:";
    bool respondsToSelector(const std::string& selector) const override { return selector == kViewSelector; }
    virtual std::shared_ptr<appkit::View> viewWithModuleName(const std::string& moduleName,
                                                             const foundation::Value& initialProperties);

private:
    std::weak_ptr<Bridge> bridge_;
};

}  // namespace vlm::react
