#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/object.h"

namespace vlm::appkit {

class Appearance;

struct ColorComponents {
    double red = 0, green = 0, blue = 0, alpha = 1;
};

enum class ColorSpaceModel { SRGB, DeviceRGB, Gray };

// A colour: fixed components in a colour space, or a dynamic system colour whose
// components depend on the appearance it is resolved in (the current drawing appearance).
class Color : public foundation::Object {
public:
    static std::shared_ptr<const Color> colorWithSRGB(double r, double g, double b, double a = 1);
    static std::shared_ptr<const Color> colorWithWhite(double white, double a = 1);

    // A standard colour by its name ("labelColor", "controlAccentColor", "blueColor", ...),
    // or nothing when the platform does not offer it.
    static std::shared_ptr<const Color> named(const std::string& name);
    static std::shared_ptr<const Color> labelColor() { return named("labelColor"); }
    static std::shared_ptr<const Color> secondaryLabelColor() { return named("secondaryLabelColor"); }
    static std::shared_ptr<const Color> placeholderTextColor() { return named("placeholderTextColor"); }

    const std::string& name() const { return name_; }
    bool isDynamic() const { return dynamic_; }

    // Components converted to sRGB (resolved in the current drawing appearance), or nothing
    // when the colour cannot be converted.
    std::optional<ColorComponents> sRGBComponents() const;
    // Components as the colour holds them, without conversion.
    ColorComponents rawComponents() const;

    Color(std::string name, ColorComponents light, ColorComponents dark, bool dynamic, ColorSpaceModel space);

private:
    std::string name_;
    ColorComponents light_;
    ColorComponents dark_;
    bool dynamic_;
    ColorSpaceModel space_;
};

// "NSAppearanceNameAqua" and "NSAppearanceNameDarkAqua".
class Appearance : public foundation::Object {
public:
    static std::shared_ptr<const Appearance> appearanceNamed(const std::string& name);
    // The appearance dynamic colours resolve in now (Aqua unless one is being performed).
    static std::shared_ptr<const Appearance> currentDrawingAppearance();

    const std::string& name() const { return name_; }
    bool isDark() const { return name_ == "NSAppearanceNameDarkAqua"; }
    // Runs the block with this appearance as the current drawing appearance.
    void performAsCurrentDrawingAppearance(const std::function<void()>& block) const;

    explicit Appearance(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

}  // namespace vlm::appkit
