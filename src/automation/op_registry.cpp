/*
 * Keeps the table from operation names to handlers, and the parameter readers handlers use to pull
 * typed values out of a request. Registration runs through VLM_AUTOMATION_OP's static
 * initializers, so the table is a function-local static that exists before any of them calls add.
 * Readers validate in two steps: requireParam finds the key, then the type is checked, and each
 * failure throws OpError "bad_request" with a message naming the key.
 */
#include "automation/op_registry.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vlm::automation {

namespace {
// Function-local so it is built on first use, whatever order the translation units' static
// initializers run in.
std::map<std::string, OpHandler>& handlers() {
    static std::map<std::string, OpHandler> map;
    return map;
}
[[noreturn]] void bad(const std::string& key, const char* what) {
    throw OpError("bad_request", "parameter \"" + key + "\" " + what);
}
}  // namespace

// A later add under the same name replaces the earlier handler; the true result exists only so the
// macro can initialize a static bool.
bool OpRegistry::add(const std::string& op, OpHandler handler) {
    handlers()[op] = std::move(handler);
    return true;
}

// The pointer refers into the map and stays valid because nothing here erases entries.
const OpHandler* OpRegistry::find(const std::string& op) {
    auto it = handlers().find(op);
    return it == handlers().end() ? nullptr : &it->second;
}

// A key present with a null value counts as present; only an absent key is "is missing".
const foundation::Value& requireParam(const foundation::Dictionary& params, const std::string& key) {
    const foundation::Value* v = params.find(key);
    if (!v) bad(key, "is missing");
    return *v;
}

namespace {
// The parameter as an integral number, possibly far outside the 64-bit range (a whole double).
double integralNumber(const foundation::Dictionary& params, const std::string& key) {
    const auto& v = requireParam(params, key);
    // A double qualifies only when truncation leaves it unchanged: 3.0 passes, 3.5 and NaN fail,
    // and an infinity passes, leaving the range to the callers.
    if (!v.isInt() && !(v.isDouble() && std::trunc(v.asNumber()) == v.asNumber())) bad(key, "must be an integer");
    return v.asNumber();
}
}  // namespace

// JSON integers return directly; a whole double such as 1e18 is range-checked and converted, while
// 1e19 is refused as out of range.
std::int64_t requireInt(const foundation::Dictionary& params, const std::string& key) {
    const auto& v = requireParam(params, key);
    if (v.isInt()) return v.asInt();
    double number = integralNumber(params, key);
    // Only doubles inside [-2^63, 2^63) convert to a 64-bit integer at all.
    if (number < -0x1p63 || number >= 0x1p63) bad(key, "is out of range");
    return static_cast<std::int64_t>(number);
}

double requireNumber(const foundation::Dictionary& params, const std::string& key) {
    const auto& v = requireParam(params, key);
    if (!v.isInt() && !v.isDouble()) bad(key, "must be a number");
    return v.asNumber();
}

std::string requireString(const foundation::Dictionary& params, const std::string& key) {
    const auto& v = requireParam(params, key);
    if (!v.isString()) bad(key, "must be a string");
    return v.asString();
}

const foundation::Array& requireArray(const foundation::Dictionary& params, const std::string& key) {
    const auto& v = requireParam(params, key);
    if (!v.isArray()) bad(key, "must be an array");
    return v.asArray();
}

const foundation::Dictionary& requireDict(const foundation::Dictionary& params, const std::string& key) {
    const auto& v = requireParam(params, key);
    if (!v.isDict()) bad(key, "must be an object");
    return v.asDict();
}

// Absent or null gives the fallback, but a present value must pass requireInt in full.
std::int64_t optionalInt(const foundation::Dictionary& params, const std::string& key, std::int64_t fallback) {
    const foundation::Value* v = params.find(key);
    if (!v || v->isNull()) return fallback;
    return requireInt(params, key);
}

// With min 1 and max 100: 500 gives 100, -2.0 gives 1, 1e30 gives 100; comparing as doubles before
// the cast keeps huge values out of the conversion.
std::int64_t optionalClampedInt(const foundation::Dictionary& params, const std::string& key, std::int64_t fallback,
                                std::int64_t min, std::int64_t max) {
    const foundation::Value* v = params.find(key);
    if (!v || v->isNull()) return fallback;
    if (v->isInt()) return std::clamp(v->asInt(), min, max);
    double number = integralNumber(params, key);
    if (number <= static_cast<double>(min)) return min;
    if (number >= static_cast<double>(max)) return max;
    return static_cast<std::int64_t>(number);
}

double optionalNumber(const foundation::Dictionary& params, const std::string& key, double fallback) {
    const foundation::Value* v = params.find(key);
    if (!v || v->isNull()) return fallback;
    return requireNumber(params, key);
}

}  // namespace vlm::automation
