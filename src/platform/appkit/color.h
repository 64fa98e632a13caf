#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/foundation/object.h"

namespace vlm::appkit {

class Appearance;

struct ColorComponents {
    double red = 0, green = 0, blue = 0, alpha = 1;
};

// The colour spaces a colour can live in. Extended sRGB keeps components below 0 and
// above 1; a pattern colour has no components at all.
enum class ColorSpaceModel { SRGB, ExtendedSRGB, DeviceRGB, Gray, Pattern };

// Raised when the components of a colour that has none (a pattern) are read.
class ColorComponentError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A colour: fixed components in a colour space, or a dynamic system colour whose
// components depend on the appearance it is resolved in (the current drawing appearance).
class Color : public foundation::Object {
public:
    static std::shared_ptr<const Color> colorWithSRGB(double r, double g, double b, double a = 1);
    // Components may lie outside 0..1 (wide-gamut and extended-range colours).
    static std::shared_ptr<const Color> colorWithExtendedSRGB(double r, double g, double b, double a = 1);
    static std::shared_ptr<const Color> colorWithDeviceRGB(double r, double g, double b, double a = 1);
    static std::shared_ptr<const Color> colorWithWhite(double white, double a = 1);
    // A colour that paints an image: it converts to no other space and has no components.
    static std::shared_ptr<const Color> colorWithPatternImageNamed(const std::string& imageName);

    // A standard colour by its name ("labelColor", "controlAccentColor", "blueColor", ...),
    // or nothing when the platform does not offer it.
    static std::shared_ptr<const Color> named(const std::string& name);
    static std::shared_ptr<const Color> labelColor() { return named("labelColor"); }
    static std::shared_ptr<const Color> secondaryLabelColor() { return named("secondaryLabelColor"); }
    static std::shared_ptr<const Color> placeholderTextColor() { return named("placeholderTextColor"); }

    // Tests stand in for a platform that lacks a standard colour (null) or offers another
    // one under the name; the reset brings the whole palette back.
    static void setNamedColorForTesting(const std::string& name, std::shared_ptr<const Color> color);
    static void resetNamedColorsForTesting();

    const std::string& name() const { return name_; }
    bool isDynamic() const { return dynamic_; }
    ColorSpaceModel colorSpaceModel() const { return space_; }

    // The colour converted to another space, a dynamic colour resolved in the current
    // drawing appearance; nothing when it cannot be converted (a pattern, or into one).
    std::shared_ptr<const Color> colorUsingColorSpace(ColorSpaceModel space) const;
    // The red, green, blue and alpha components as the colour holds them (a dynamic colour
    // resolved in the current drawing appearance, a gray one as three equal components).
    // Raises ColorComponentError for a pattern colour.
    ColorComponents getComponents() const;

    // Components converted to sRGB, or nothing when the colour cannot be converted.
    std::optional<ColorComponents> sRGBComponents() const;
    // Components as the colour holds them, without conversion (black for a pattern).
    ColorComponents rawComponents() const;

    Color(std::string name, ColorComponents light, ColorComponents dark, bool dynamic, ColorSpaceModel space);

private:
    ColorComponents resolved() const;

    std::string name_;
    ColorComponents light_;
    ColorComponents dark_;
    bool dynamic_;
    ColorSpaceModel space_;
};

// "NSAppearanceNameAqua" and "NSAppearanceNameDarkAqua".
class Appearance : public foundation::Object {
public:
    static constexpr const char* kPerformAsCurrentDrawingAppearanceSelector = "performAsCurrentDrawingAppearance:";

    // The named appearance, looked up at run time: nothing for an unknown name, or when the
    // lookup itself is unavailable.
    static std::shared_ptr<const Appearance> appearanceNamed(const std::string& name);
    // The appearance dynamic colours resolve in now (Aqua unless one is being performed).
    static std::shared_ptr<const Appearance> currentDrawingAppearance();
    // Tests stand in for a platform without the appearance lookup.
    static void setLookupAvailableForTesting(bool available);

    const std::string& name() const { return name_; }
    bool isDark() const { return name_ == "NSAppearanceNameDarkAqua"; }
    bool respondsToSelector(const std::string& selector) const override {
        return selector == kPerformAsCurrentDrawingAppearanceSelector;
    }
    // Runs the block with this appearance as the current drawing appearance of the calling
    // thread; the previous one is back afterwards, also when the block raises.
    void performAsCurrentDrawingAppearance(const std::function<void()>& block) const;

    explicit Appearance(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

}  // namespace vlm::appkit
