#pragma once

#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace vlm::controls {

// An option entry of the combo box and the select: a dictionary with the texts "label" and
// "value" (missing, null or not text: empty).
struct OptionEntry {
    std::string label;
    std::string value;

    // Nothing when the entry is not a dictionary.
    static std::optional<OptionEntry> read(const foundation::Value& entry);
};

}  // namespace vlm::controls
