/*
 * Gives colours: fixed colours keep one set of components for both appearances, and named standard
 * colours come from a light and dark palette. Names are looked up in a mutex-guarded override
 * table first and in the palette second. A dynamic colour picks its dark or light components from
 * the calling thread's current drawing appearance. performAsCurrentDrawingAppearance sets that
 * appearance for a block and puts the previous one back afterwards.
 */
#include "platform/appkit/color.h"

#include <map>
#include <mutex>

namespace vlm::appkit {

namespace {

// One palette row; when dynamic is false the dark components are never chosen, and in this table
// they equal the light ones.
struct PaletteEntry {
    ColorComponents light;
    ColorComponents dark;
    bool dynamic;
};

// Maps 8-bit channel values onto 0..1: for example, 255 becomes 1.0 and 0 becomes 0.0, while alpha
// is passed through unchanged.
ColorComponents rgb(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

// The standard colours with their light and dark values.
const std::map<std::string, PaletteEntry>& palette() {
    // A function-local static, so the table is built once on first use, and that initialisation is
    // thread-safe.
    static const std::map<std::string, PaletteEntry> entries = {
        {"labelColor", {rgb(0, 0, 0, 0.847), rgb(255, 255, 255, 0.847), true}},
        {"secondaryLabelColor", {rgb(0, 0, 0, 0.498), rgb(255, 255, 255, 0.549), true}},
        {"tertiaryLabelColor", {rgb(0, 0, 0, 0.259), rgb(255, 255, 255, 0.247), true}},
        {"placeholderTextColor", {rgb(0, 0, 0, 0.247), rgb(255, 255, 255, 0.247), true}},
        {"textColor", {rgb(0, 0, 0), rgb(255, 255, 255), true}},
        {"disabledControlTextColor", {rgb(0, 0, 0, 0.247), rgb(255, 255, 255, 0.247), true}},
        {"windowBackgroundColor", {rgb(236, 236, 236), rgb(50, 50, 50), true}},
        {"controlBackgroundColor", {rgb(255, 255, 255), rgb(30, 30, 30), true}},
        {"controlColor", {rgb(255, 255, 255), rgb(255, 255, 255, 0.247), true}},
        {"separatorColor", {rgb(0, 0, 0, 0.098), rgb(255, 255, 255, 0.098), true}},
        {"controlAccentColor", {rgb(0, 122, 255), rgb(10, 132, 255), true}},
        {"systemRedColor", {rgb(255, 59, 48), rgb(255, 69, 58), true}},
        {"systemGreenColor", {rgb(40, 205, 65), rgb(50, 215, 75), true}},
        {"systemYellowColor", {rgb(255, 204, 0), rgb(255, 214, 10), true}},
        {"systemBlueColor", {rgb(0, 122, 255), rgb(10, 132, 255), true}},
        {"textBackgroundColor", {rgb(255, 255, 255), rgb(30, 30, 30), true}},
        {"controlTextColor", {rgb(0, 0, 0, 0.847), rgb(255, 255, 255, 0.847), true}},
        {"selectedTextBackgroundColor", {rgb(179, 215, 255), rgb(63, 99, 139), true}},
        {"unemphasizedSelectedTextBackgroundColor", {rgb(220, 220, 220), rgb(70, 70, 70), true}},
        {"selectedContentBackgroundColor", {rgb(0, 99, 225), rgb(0, 88, 208), true}},
        {"selectedMenuItemTextColor", {rgb(255, 255, 255), rgb(255, 255, 255), true}},
        {"alternateSelectedControlTextColor", {rgb(255, 255, 255), rgb(255, 255, 255), true}},
        {"keyboardFocusIndicatorColor", {rgb(0, 103, 244, 0.5), rgb(26, 169, 255, 0.5), true}},
        {"gridColor", {rgb(230, 230, 230), rgb(26, 26, 26), true}},
        {"underPageBackgroundColor", {rgb(150, 150, 150, 0.9), rgb(40, 40, 40, 0.9), true}},
        {"blueColor", {rgb(0, 0, 255), rgb(0, 0, 255), false}},
        {"redColor", {rgb(255, 0, 0), rgb(255, 0, 0), false}},
        {"greenColor", {rgb(0, 255, 0), rgb(0, 255, 0), false}},
        {"yellowColor", {rgb(255, 255, 0), rgb(255, 255, 0), false}},
        {"lightGrayColor", {rgb(170, 170, 170), rgb(170, 170, 170), false}},
    };
    return entries;
}

// Each thread has its own current drawing appearance; null means none is being performed, and then
// currentDrawingAppearance falls back to Aqua.
thread_local std::shared_ptr<const Appearance> drawingAppearance;

// Test stand-ins: a name mapped to null is a colour the platform does not offer.
struct Overrides {
    // Guards both the named table and the lookup flag, because tests may change them while other
    // threads look colours up.
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const Color>> named;
    bool appearanceLookupAvailable = true;
};
Overrides& overrides() {
    static Overrides o;
    return o;
}

// The same components go in as light and dark with dynamic false, so resolved() returns them
// whatever the appearance.
std::shared_ptr<const Color> fixed(ColorComponents c, ColorSpaceModel space, std::string name = {}) {
    return std::make_shared<Color>(std::move(name), c, c, false, space);
}

}  // namespace

Color::Color(std::string name, ColorComponents light, ColorComponents dark, bool dynamic, ColorSpaceModel space)
    : name_(std::move(name)), light_(light), dark_(dark), dynamic_(dynamic), space_(space) {}

std::shared_ptr<const Color> Color::colorWithSRGB(double r, double g, double b, double a) {
    return fixed({r, g, b, a}, ColorSpaceModel::SRGB);
}

std::shared_ptr<const Color> Color::colorWithExtendedSRGB(double r, double g, double b, double a) {
    return fixed({r, g, b, a}, ColorSpaceModel::ExtendedSRGB);
}

std::shared_ptr<const Color> Color::colorWithDeviceRGB(double r, double g, double b, double a) {
    return fixed({r, g, b, a}, ColorSpaceModel::DeviceRGB);
}

std::shared_ptr<const Color> Color::colorWithWhite(double white, double a) {
    return fixed({white, white, white, a}, ColorSpaceModel::Gray);
}

std::shared_ptr<const Color> Color::colorWithPatternImageNamed(const std::string& imageName) {
    // A pattern holds default components (0, 0, 0, 1); its image name is kept only as the colour's
    // name.
    return fixed({}, ColorSpaceModel::Pattern, imageName);
}

// An entry in the override table wins over the palette, even when it is null: a palette colour
// mapped to null is reported as missing. Each palette hit builds a new Color object.
std::shared_ptr<const Color> Color::named(const std::string& name) {
    {
        auto& o = overrides();
        std::lock_guard lock(o.mutex);
        if (auto it = o.named.find(name); it != o.named.end()) return it->second;
    }
    auto it = palette().find(name);
    // A name found in neither table gives null.
    if (it == palette().end()) return nullptr;
    return std::make_shared<Color>(name, it->second.light, it->second.dark, it->second.dynamic, ColorSpaceModel::SRGB);
}

void Color::setNamedColorForTesting(const std::string& name, std::shared_ptr<const Color> color) {
    auto& o = overrides();
    std::lock_guard lock(o.mutex);
    o.named[name] = std::move(color);
}

void Color::resetNamedColorsForTesting() {
    auto& o = overrides();
    std::lock_guard lock(o.mutex);
    o.named.clear();
}

// Only dynamic colours consult the appearance; every other colour answers with its light
// components.
ColorComponents Color::resolved() const {
    if (!dynamic_) return light_;
    return Appearance::currentDrawingAppearance()->isDark() ? dark_ : light_;
}

std::shared_ptr<const Color> Color::colorUsingColorSpace(ColorSpaceModel space) const {
    // A pattern converts to nothing and nothing converts to a pattern. Otherwise the result is a
    // new fixed colour that keeps the name, so a dynamic colour is frozen in the appearance
    // current at the call.
    if (space_ == ColorSpaceModel::Pattern || space == ColorSpaceModel::Pattern) return nullptr;
    // The headless display is sRGB: device RGB and gray map onto it one to one, and
    // extended components survive the conversion.
    return fixed(resolved(), space, name_);
}

ColorComponents Color::getComponents() const {
    if (space_ == ColorSpaceModel::Pattern)
        throw ColorComponentError("*** -getRed:green:blue:alpha: not valid for the NSColor " + name_ +
                                  "; need to first convert colorspace.");
    // For a dynamic colour the values depend on the calling thread's drawing appearance at the
    // moment of the call.
    return resolved();
}

// Gives the default components instead of throwing, so a pattern reads as opaque black.
ColorComponents Color::rawComponents() const { return space_ == ColorSpaceModel::Pattern ? ColorComponents{} : resolved(); }

// The conversion result is never a pattern, so getComponents on it cannot throw; only a pattern
// source gives nullopt.
std::optional<ColorComponents> Color::sRGBComponents() const {
    auto converted = colorUsingColorSpace(ColorSpaceModel::SRGB);
    if (!converted) return std::nullopt;
    return converted->getComponents();
}

std::shared_ptr<const Appearance> Appearance::appearanceNamed(const std::string& name) {
    {
        auto& o = overrides();
        std::lock_guard lock(o.mutex);
        // With the lookup switched off by a test, every name gives null, even the two known ones.
        if (!o.appearanceLookupAvailable) return nullptr;
    }
    // Only the Aqua and Dark Aqua names are known, and each successful call returns a new object.
    if (name != "NSAppearanceNameAqua" && name != "NSAppearanceNameDarkAqua") return nullptr;
    return std::make_shared<Appearance>(name);
}

void Appearance::setLookupAvailableForTesting(bool available) {
    auto& o = overrides();
    std::lock_guard lock(o.mutex);
    o.appearanceLookupAvailable = available;
}

// The fallback Aqua object is made once and shared by all threads that have no appearance set.
std::shared_ptr<const Appearance> Appearance::currentDrawingAppearance() {
    static const auto aqua = std::make_shared<Appearance>("NSAppearanceNameAqua");
    return drawingAppearance ? drawingAppearance : aqua;
}

void Appearance::performAsCurrentDrawingAppearance(const std::function<void()>& block) const {
    // The guard's destructor puts the previous appearance back both on a normal return and when
    // the block throws, so nested calls unwind in order.
    struct Restore {
        std::shared_ptr<const Appearance> previous;
        ~Restore() { drawingAppearance = previous; }
    } restore{drawingAppearance};
    // shared_from_this needs this appearance to be held by a shared_ptr.
    drawingAppearance = std::static_pointer_cast<const Appearance>(shared_from_this());
    block();
}

}  // namespace vlm::appkit
