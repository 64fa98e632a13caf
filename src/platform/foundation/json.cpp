#include "platform/foundation/json.h"

#include <nlohmann/json.hpp>

namespace vlm::foundation {

namespace {

using nlohmann::ordered_json;

ordered_json toNlohmann(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: return nullptr;
        case Value::Type::Bool: return v.asBool();
        case Value::Type::Int: return v.asInt();
        case Value::Type::Double: return v.asNumber();
        case Value::Type::String: return v.asString();
        case Value::Type::Array: {
            ordered_json a = ordered_json::array();
            for (const auto& e : v.asArray()) a.push_back(toNlohmann(e));
            return a;
        }
        case Value::Type::Dict: {
            ordered_json o = ordered_json::object();
            for (const auto& [k, e] : v.asDict()) o[k] = toNlohmann(e);
            return o;
        }
    }
    return nullptr;
}

Value fromNlohmann(const ordered_json& j) {
    switch (j.type()) {
        case ordered_json::value_t::boolean: return j.get<bool>();
        case ordered_json::value_t::number_integer: return j.get<std::int64_t>();
        case ordered_json::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(u);
            return static_cast<double>(u);
        }
        case ordered_json::value_t::number_float: return j.get<double>();
        case ordered_json::value_t::string: return j.get<std::string>();
        case ordered_json::value_t::array: {
            Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(fromNlohmann(e));
            return a;
        }
        case ordered_json::value_t::object: {
            Dictionary d;
            for (auto it = j.begin(); it != j.end(); ++it) d.set(it.key(), fromNlohmann(it.value()));
            return d;
        }
        default: return nullptr;
    }
}

}  // namespace

std::string toJson(const Value& value) {
    // Invalid UTF-8 is replaced rather than thrown: a bad byte never loses the whole record.
    return toNlohmann(value).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::optional<Value> parseJson(std::string_view text) {
    auto j = ordered_json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return fromNlohmann(j);
}

}  // namespace vlm::foundation
