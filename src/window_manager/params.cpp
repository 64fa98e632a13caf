/*
 * Reads call arguments and parameter entries leniently. An index past the end gives the shared
 * null value, and a wrong type gives nullopt, the fallback or an empty dictionary, so no caller
 * needs its own type checks.
 */
#include "window_manager/params.h"

#include <cmath>

namespace vlm::window_manager::params {

const foundation::Value& argument(const foundation::Array& args, std::size_t index) {
    return index < args.size() ? args[index] : foundation::nullValue();
}

std::optional<std::string> stringEntry(const foundation::Value& params, std::string_view key) {
    const auto& v = params[key];
    if (!v.isString()) return std::nullopt;
    return v.asString();
}

double dimensionEntry(const foundation::Value& params, std::string_view key, double fallback) {
    auto reading = params[key].doubleReading();
    // Zero, a negative size, NaN and infinity all take the fallback; for example a width of -5
    // with fallback 320 gives 320.
    if (!reading || !std::isfinite(*reading) || *reading <= 0) return fallback;
    return *reading;
}

foundation::Dictionary dictionaryOrEmpty(const foundation::Value& value) {
    return value.isDict() ? value.asDict() : foundation::Dictionary{};
}

}  // namespace vlm::window_manager::params
