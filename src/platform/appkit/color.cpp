#include "platform/appkit/color.h"

#include <map>

namespace vlm::appkit {

namespace {

struct PaletteEntry {
    ColorComponents light;
    ColorComponents dark;
    bool dynamic;
};

ColorComponents rgb(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

// The standard colours with their light and dark values.
const std::map<std::string, PaletteEntry>& palette() {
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
        {"blueColor", {rgb(0, 0, 255), rgb(0, 0, 255), false}},
        {"redColor", {rgb(255, 0, 0), rgb(255, 0, 0), false}},
        {"greenColor", {rgb(0, 255, 0), rgb(0, 255, 0), false}},
        {"yellowColor", {rgb(255, 255, 0), rgb(255, 255, 0), false}},
        {"lightGrayColor", {rgb(170, 170, 170), rgb(170, 170, 170), false}},
    };
    return entries;
}

thread_local std::shared_ptr<const Appearance> drawingAppearance;

}  // namespace

Color::Color(std::string name, ColorComponents light, ColorComponents dark, bool dynamic, ColorSpaceModel space)
    : name_(std::move(name)), light_(light), dark_(dark), dynamic_(dynamic), space_(space) {}

std::shared_ptr<const Color> Color::colorWithSRGB(double r, double g, double b, double a) {
    ColorComponents c{r, g, b, a};
    return std::make_shared<Color>("", c, c, false, ColorSpaceModel::SRGB);
}

std::shared_ptr<const Color> Color::colorWithWhite(double white, double a) {
    ColorComponents c{white, white, white, a};
    return std::make_shared<Color>("", c, c, false, ColorSpaceModel::Gray);
}

std::shared_ptr<const Color> Color::named(const std::string& name) {
    auto it = palette().find(name);
    if (it == palette().end()) return nullptr;
    return std::make_shared<Color>(name, it->second.light, it->second.dark, it->second.dynamic, ColorSpaceModel::SRGB);
}

ColorComponents Color::rawComponents() const {
    if (!dynamic_) return light_;
    return Appearance::currentDrawingAppearance()->isDark() ? dark_ : light_;
}

std::optional<ColorComponents> Color::sRGBComponents() const { return rawComponents(); }

std::shared_ptr<const Appearance> Appearance::appearanceNamed(const std::string& name) {
    if (name != "NSAppearanceNameAqua" && name != "NSAppearanceNameDarkAqua") return nullptr;
    return std::make_shared<Appearance>(name);
}

std::shared_ptr<const Appearance> Appearance::currentDrawingAppearance() {
    static const auto aqua = std::make_shared<Appearance>("NSAppearanceNameAqua");
    return drawingAppearance ? drawingAppearance : aqua;
}

void Appearance::performAsCurrentDrawingAppearance(const std::function<void()>& block) const {
    auto previous = drawingAppearance;
    drawingAppearance = std::static_pointer_cast<const Appearance>(shared_from_this());
    block();
    drawingAppearance = previous;
}

}  // namespace vlm::appkit
