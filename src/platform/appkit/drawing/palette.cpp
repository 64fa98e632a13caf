/*
 * Resolves palette names to colours, falling back to a grey of white 0.5 for unknown names, and
 * rebuilds a colour in sRGB with its alpha multiplied.
 */
#include "platform/appkit/drawing/palette.h"

#include "platform/appkit/color.h"

namespace vlm::appkit {

std::shared_ptr<const Color> paletteColor(const std::string& name) {
    if (auto color = Color::named(name)) return color;
    return Color::colorWithWhite(0.5);
}

std::shared_ptr<const Color> withAlpha(const Color& color, double alpha) {
    auto c = color.sRGBComponents().value_or(ColorComponents{});
    return Color::colorWithSRGB(c.red, c.green, c.blue, c.alpha * alpha);
}

}  // namespace vlm::appkit
