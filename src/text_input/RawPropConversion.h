#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/appkit/color.h"
#include "platform/foundation/value.h"

namespace vlm::text_input {

// The renderer's standard conversion of one raw property into a record field: a name that
// is absent keeps the previous value, a null gives the default, and a value of the wrong
// kind gives the default and writes one error line to standard error.
std::string convertRawProp(const foundation::Dictionary& raw, std::string_view name, const std::string& previous,
                           const std::string& defaultValue);
bool convertRawProp(const foundation::Dictionary& raw, std::string_view name, bool previous, bool defaultValue);
double convertRawProp(const foundation::Dictionary& raw, std::string_view name, double previous,
                      double defaultValue);

// A colour as the renderer carries it: null when unset.
using SharedColor = std::shared_ptr<const appkit::Color>;
// A colour is a 32-bit ARGB integer (as the JavaScript side processes colours) or a named
// system colour {"semantic": name or [names, first available wins]}.
SharedColor convertRawProp(const foundation::Dictionary& raw, std::string_view name, const SharedColor& previous,
                           const SharedColor& defaultValue);

}  // namespace vlm::text_input
