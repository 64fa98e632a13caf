/*
 * Each overload looks the name up once and returns from the first check that matches, so the error
 * line is written only for a present, non-null value of the wrong kind. Colours go through a
 * decoder that tries integer, string and dictionary forms in turn and reports failure as an empty
 * optional, which the colour overload turns into the logged default.
 */
#include "text_input/RawPropConversion.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>

#include "platform/react/style_color.h"

namespace vlm::text_input {

namespace {

void logConversionError(std::string_view name, std::string_view expected) {
    // Writes one line per failed conversion, naming the property and the kind expected; nothing is
    // thrown and the caller carries on with its default.
    std::cerr << "[VLMMacTextView] cannot convert property \"" << name << "\": expected " << expected
              << "; using the default\n";
}

// The raw value under `name`, or null when the name is absent.
const foundation::Value* rawValue(const foundation::Dictionary& raw, std::string_view name) { return raw.find(name); }

std::optional<SharedColor> colorFromValue(const foundation::Value& value) {
    // Signed and unsigned 32-bit forms of the same ARGB bits are both seen.
    bool integral = value.isInt() || (value.isDouble() && value.asNumber() == std::floor(value.asNumber()));
    // Going through int64 and then uint32 wraps a negative value to the same bits: -16777216
    // becomes 0xFF000000, which gives alpha 1 and red, green and blue 0, that is opaque black.
    if (integral && value.asNumber() >= -2147483648.0 && value.asNumber() <= 4294967295.0) {
        auto argb = static_cast<std::uint32_t>(static_cast<std::int64_t>(value.asNumber()));
        // Each channel is one byte scaled to 0..1; alpha is the top byte, red, green and blue
        // follow below it.
        auto channel = [argb](int shift) { return static_cast<double>((argb >> shift) & 0xFF) / 255.0; };
        return appkit::Color::colorWithSRGB(channel(16), channel(8), channel(0), channel(24));
    }
    // A style colour as the JavaScript package sends it: "#RRGGBBAA" or a system colour's name.
    if (value.isString()) {
        if (auto color = react::colorFromStyleValue(value)) return color;
        // A string the style parser rejects is a failure; the dictionary form is not tried for it.
        return std::nullopt;
    }
    if (value.isDict()) {
        // semantic may hold one name or a list. Names are tried in order and the first that
        // resolves wins, non-string entries are skipped, and a missing or empty list falls through
        // to failure.
        const foundation::Value& semantic = value["semantic"];
        foundation::Array names;
        if (semantic.isString()) names.push_back(semantic);
        else if (semantic.isArray()) names = semantic.asArray();
        for (const auto& name : names)
            if (name.isString())
                if (auto color = appkit::Color::named(name.asString())) return color;
    }
    return std::nullopt;
}

}  // namespace

std::string convertRawProp(const foundation::Dictionary& raw, std::string_view name, const std::string& previous,
                           const std::string& defaultValue) {
    const foundation::Value* value = rawValue(raw, name);
    if (!value) return previous;
    if (value->isNull()) return defaultValue;
    if (value->isString()) return value->asString();
    logConversionError(name, "a string");
    return defaultValue;
}

bool convertRawProp(const foundation::Dictionary& raw, std::string_view name, bool previous, bool defaultValue) {
    const foundation::Value* value = rawValue(raw, name);
    if (!value) return previous;
    if (value->isNull()) return defaultValue;
    if (value->isBool()) return value->asBool();
    logConversionError(name, "a boolean");
    return defaultValue;
}

double convertRawProp(const foundation::Dictionary& raw, std::string_view name, double previous,
                      double defaultValue) {
    const foundation::Value* value = rawValue(raw, name);
    if (!value) return previous;
    if (value->isNull()) return defaultValue;
    // Integers are accepted for a double field and widened through asNumber.
    if (value->isInt() || value->isDouble()) return value->asNumber();
    logConversionError(name, "a number");
    return defaultValue;
}

SharedColor convertRawProp(const foundation::Dictionary& raw, std::string_view name, const SharedColor& previous,
                           const SharedColor& defaultValue) {
    const foundation::Value* value = rawValue(raw, name);
    if (!value) return previous;
    if (value->isNull()) return defaultValue;
    // A present value the decoder cannot read, such as a dictionary with no resolvable name, gives
    // the default and not the previous colour.
    if (auto color = colorFromValue(*value)) return *color;
    logConversionError(name, "a colour");
    return defaultValue;
}

}  // namespace vlm::text_input
