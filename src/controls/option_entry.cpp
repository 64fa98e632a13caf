/*
 * Reads one element of an options array into a label and value pair, each empty unless present as
 * text.
 */
#include "controls/option_entry.h"

namespace vlm::controls {

std::optional<OptionEntry> OptionEntry::read(const foundation::Value& entry) {
    if (!entry.isDict()) return std::nullopt;
    auto text = [&](const char* key) {
        const foundation::Value& v = entry[key];
        return v.isString() ? v.asString() : std::string();
    };
    return OptionEntry{text("label"), text("value")};
}

}  // namespace vlm::controls
