#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/appkit/view.h"
#include "platform/foundation/value.h"

namespace vlm::appkit {
class Color;
}

namespace vlm::react {

// The framework's basic view: a container with flipped coordinates, as the JavaScript
// layout places its children from the top left. Its style may give it a background and a
// border (rounded corners round both).
class BasicView : public appkit::View {
public:
    using appkit::View::View;
    bool isFlipped() const override { return true; }
    const char* className() const override { return "View"; }

    void setBackgroundColor(std::shared_ptr<const appkit::Color> color);
    void setBorderColor(std::shared_ptr<const appkit::Color> color);
    void setBorderWidth(double width);
    void setBorderRadius(double radius);

    void drawRect(appkit::GraphicsContext& context, appkit::Rect dirty) override;

    // Pointer callbacks by event property ("onPress", "onPressIn", "onPressOut", "onHoverIn",
    // "onHoverOut"); a press goes on to the superview when the view has no press callback.
    using PointerCallback = std::function<void(const std::string& name, foundation::Dictionary body)>;
    void setPointerCallback(const std::string& name, bool on);
    void setPointerSink(PointerCallback sink) { sink_ = std::move(sink); }
    void mouseDown(const appkit::Event& e) override;
    void mouseDragged(const appkit::Event& e) override;
    void mouseUp(const appkit::Event& e) override;
    void mouseEntered(const appkit::Event& e) override;
    void mouseExited(const appkit::Event& e) override;

private:
    bool takesPresses() const { return onPress_ || onPressIn_ || onPressOut_; }
    void send(const std::string& name, const appkit::Event& e);

    std::shared_ptr<const appkit::Color> backgroundColor_;
    std::shared_ptr<const appkit::Color> borderColor_;
    double borderWidth_ = 0;
    double borderRadius_ = 0;
    PointerCallback sink_;
    bool onPress_ = false, onPressIn_ = false, onPressOut_ = false, onHoverIn_ = false, onHoverOut_ = false;
};

}  // namespace vlm::react
