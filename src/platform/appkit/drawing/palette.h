#pragma once

#include <memory>
#include <string>

namespace vlm::appkit {

class Color;

// A named colour of the system palette for drawing, resolved when it is used (so the light
// and dark appearances restyle everything). A name the platform does not offer (tests can
// take colours away) falls back to a neutral built-in colour: drawing never lacks one.
std::shared_ptr<const Color> paletteColor(const std::string& name);

// The colour with its alpha multiplied, resolved in the current appearance now.
std::shared_ptr<const Color> withAlpha(const Color& color, double alpha);

}  // namespace vlm::appkit
