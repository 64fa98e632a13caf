#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/appkit/text/attributed_text_layout.h"
#include "platform/appkit/view.h"
#include "platform/react/text_spec.h"

namespace vlm::appkit {
class Color;
}

namespace vlm::react {

// The "Text" view: an attributed label that draws its spans with the layout that measuring
// them answers, at its own width, from its top left.
class TextLabel : public appkit::View {
public:
    using appkit::View::View;
    bool isFlipped() const override { return true; }
    const char* className() const override { return "Text"; }

    void setSpec(TextSpec spec);
    const TextSpec& spec() const { return spec_; }
    // The laid-out lines at the current width.
    const appkit::AttributedTextLayout& currentLayout();
    void setFrame(appkit::Rect frame) override;
    void drawRect(appkit::GraphicsContext& context, appkit::Rect dirty) override;

private:
    TextSpec spec_;
    std::vector<std::shared_ptr<const appkit::Color>> colors_;  // per span; null: the label colour
    std::optional<appkit::AttributedTextLayout> layout_;
    double layoutWidth_ = -1;
};

// Registers the "Text" type.
void registerTextViewType();

}  // namespace vlm::react
