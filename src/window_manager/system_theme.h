#pragma once

#include <memory>
#include <string>

#include "platform/appkit/color.h"
#include "platform/foundation/value.h"

namespace vlm::window_manager {

// A colour as the JavaScript side styles with it, resolved in the appearance when there is
// one: "#RRGGBB" when opaque, "rgba(r, g, b, a)" otherwise, "#000000" for no colour. Raises
// when the colour's components cannot be read.
std::string formatThemeColor(const std::shared_ptr<const appkit::Color>& color,
                             const std::shared_ptr<const appkit::Appearance>& appearance);

// The theme payload: "appearance" from the system's interface style, then eleven colours
// resolved in the matching appearance. Main thread only.
foundation::Dictionary buildSystemThemePayload();

}  // namespace vlm::window_manager
