/*
 * Turns a Text spec into a text layout and reports its size as JSON, rounding width and height up,
 * so a 10.2 by 14.0 layout answers 11 by 14; a non-finite or negative width passes -1, meaning no
 * limit.
 */
#include "platform/javascript/text_measurement.h"

#include <cmath>

#include "platform/foundation/json.h"
#include "platform/react/text_spec.h"

namespace vlm::javascript {

std::string measureTextJson(const foundation::Value& spec, double maxWidth) {
    static const foundation::Dictionary kNoText;
    auto text = react::TextSpec::fromProps(spec.isDict() ? spec.asDict() : kNoText);
    auto layout = text.layOut(std::isfinite(maxWidth) && maxWidth >= 0 ? maxWidth : -1);
    return foundation::toJson(foundation::Dictionary{
        {"width", static_cast<std::int64_t>(std::ceil(layout.width()))},
        {"height", static_cast<std::int64_t>(std::ceil(layout.height()))},
        {"lineCount", static_cast<std::int64_t>(layout.lines().size())},
    });
}

}  // namespace vlm::javascript
