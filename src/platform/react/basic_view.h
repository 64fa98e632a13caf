#pragma once

#include <memory>

#include "platform/appkit/view.h"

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

private:
    std::shared_ptr<const appkit::Color> backgroundColor_;
    std::shared_ptr<const appkit::Color> borderColor_;
    double borderWidth_ = 0;
    double borderRadius_ = 0;
};

}  // namespace vlm::react
