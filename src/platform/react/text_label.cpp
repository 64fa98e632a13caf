/*
 * A label view keeps a text spec, resolves each span's colour once when the spec is set, and
 * caches one layout for the width it was made at. setSpec and width changes through setFrame drop
 * that cache, and drawing or inspecting rebuilds it on demand. Lines are drawn top down and
 * aligned left, centre or right; spans whose colour did not resolve are drawn in the label colour.
 * The "Text" component wraps one label and reads its props with the current spec as the base, so
 * keys left out keep their earlier values.
 */
#include "platform/react/text_label.h"

#include <cmath>

#include "platform/appkit/color.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/foundation/text_encoding.h"
#include "platform/react/component.h"
#include "platform/react/style_color.h"

namespace vlm::react {

void TextLabel::setSpec(TextSpec spec) {
    spec_ = std::move(spec);
    // colors_ is kept parallel to spec_.spans, which layOut turns into runs one per span in order,
    // so a fragment's run index picks its colour.
    colors_.clear();
    for (const auto& span : spec_.spans) colors_.push_back(colorFromStyleValue(span.color));
    layout_.reset();
    setNeedsDisplay();
}

void TextLabel::setFrame(appkit::Rect frame) {
    // Only a width change drops the layout; a change in height or position keeps it.
    if (frame.size.width != bounds().size.width) layout_.reset();
    appkit::View::setFrame(frame);
}

const appkit::AttributedTextLayout& TextLabel::currentLayout() {
    double width = bounds().size.width;
    if (!layout_ || layoutWidth_ != width) {
        // The frame is the measured size rounded up, so laying out at it breaks where measuring did.
        layout_ = spec_.layOut(width);
        layoutWidth_ = width;
    }
    return *layout_;
}

void TextLabel::drawRect(appkit::GraphicsContext& context, appkit::Rect dirty) {
    const auto& layout = currentLayout();
    double width = bounds().size.width;
    auto label = appkit::Color::labelColor();
    // Black stands in when no label colour is available.
    if (!label) label = appkit::Color::colorWithWhite(0);
    for (const auto& line : layout.lines()) {
        // Lines outside the dirty rect are skipped, and the first line below it ends the loop,
        // which relies on lines coming in order of top.
        if (line.top > dirty.maxY()) break;
        if (line.top + line.height < dirty.minY()) continue;
        double x = 0;
        if (spec_.align == TextSpec::Align::Center) x = (width - line.width) / 2;
        if (spec_.align == TextSpec::Align::Right) x = width - line.width;
        double baseline = std::round(line.top + line.baseline);
        for (const auto& f : line.fragments) {
            // A run index past colors_ or a span colour that resolved to null falls back to the
            // label colour.
            const auto& color = f.run < colors_.size() && colors_[f.run] ? colors_[f.run] : label;
            context.drawText(f.text, *f.font, appkit::Point{x + f.x, baseline}, *color);
        }
    }
}

namespace {

class TextLabelComponent : public ComponentHandle {
public:
    TextLabelComponent() : view_(std::make_shared<TextLabel>()) {}
    std::shared_ptr<appkit::View> view() const override { return view_; }
    void updateProps(const foundation::Dictionary& props) override {
        // The current spec is the base, so a props update without "spans" keeps the text.
        view_->setSpec(TextSpec::fromProps(props, view_->spec()));
    }
    void handleCommand(const std::string&, const foundation::Array&) override {}
    foundation::Dictionary inspect() const override {
        std::string text;
        for (const auto& span : view_->spec().spans) text += foundation::utf16ToUtf8(span.run.text);
        // Inspecting may lay the text out at the current width if no layout is cached.
        const auto& layout = view_->currentLayout();
        return {{"text", text}, {"lineCount", static_cast<std::int64_t>(layout.lines().size())}};
    }

private:
    std::shared_ptr<TextLabel> view_;
};

}  // namespace

void registerTextViewType() {
    ComponentRegistry::registerType("Text", [](std::int64_t, ViewEventSink) { return std::make_unique<TextLabelComponent>(); });
}

}  // namespace vlm::react
