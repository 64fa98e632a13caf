/*
 * Turns a style colour value into an sRGB colour. Numbers are read directly as 0xAARRGGBB, hex
 * text is packed into the same layout first, and any other text is looked up as a named colour.
 */
#include "platform/react/style_color.h"

#include <cmath>
#include <cstdint>

#include "platform/appkit/color.h"

namespace vlm::react {

namespace {

// Gives the value of one hex digit in either case, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::shared_ptr<const appkit::Color> fromArgb(std::uint32_t argb) {
    return appkit::Color::colorWithSRGB(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                        (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

}  // namespace

std::shared_ptr<const appkit::Color> colorFromStyleValue(const foundation::Value& value) {
    if (value.isInt() || value.isDouble()) {
        double n = value.asNumber();
        // Non-finite, negative or larger-than-32-bit numbers give null; fractions are cut off by
        // the cast.
        if (!std::isfinite(n) || n < 0 || n > 4294967295.0) return nullptr;
        return fromArgb(static_cast<std::uint32_t>(n));
    }
    if (!value.isString()) return nullptr;
    const std::string& text = value.asString();
    if (text.empty()) return nullptr;
    if (text[0] != '#') return appkit::Color::named(text);
    // Only exactly six or eight digits may follow the '#'.
    if (text.size() != 7 && text.size() != 9) return nullptr;
    std::uint32_t rgba = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        int d = hexDigit(text[i]);
        if (d < 0) return nullptr;
        rgba = rgba * 16 + static_cast<std::uint32_t>(d);
    }
    // The alpha byte moves to the top: "#11223344" packs to 0x11223344 and becomes 0x44112233,
    // while "#112233" just gains alpha 0xFF, giving 0xFF112233.
    std::uint32_t argb = text.size() == 7 ? (0xFF000000u | rgba) : ((rgba & 0xFF) << 24) | (rgba >> 8);
    return fromArgb(argb);
}

}  // namespace vlm::react
