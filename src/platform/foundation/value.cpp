#include "platform/foundation/value.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vlm::foundation {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::int64_t truncateToInt64(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

}  // namespace

std::int64_t integerReadingOfText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate negatively so that the minimum fits; clamp on overflow.
    std::int64_t value = 0;
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    bool overflow = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        int digit = text[i] - '0';
        if (!overflow && value < (kMin + digit) / 10) overflow = true;
        if (!overflow) value = value * 10 - digit;
    }
    if (overflow) return negative ? kMin : std::numeric_limits<std::int64_t>::max();
    if (negative) return value;
    return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
}

double doubleReadingOfText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < text.size() && isDigit(text[e])) {
            i = e;
            while (i < text.size() && isDigit(text[i])) ++i;
        }
    }
    // Only the decimal form read above reaches strtod, so no hex, inf or nan spellings.
    std::string number(text.substr(start, i - start));
    return std::strtod(number.c_str(), nullptr);
}

bool boolReadingOfText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

Value::Value(Array a) : data_(std::make_shared<Array>(std::move(a))) {}
Value::Value(Dictionary d) : data_(std::make_shared<Dictionary>(std::move(d))) {}

bool Value::asBool() const {
    assert(isBool());
    return std::get<bool>(data_);
}

std::int64_t Value::asInt() const {
    assert(isInt());
    return std::get<std::int64_t>(data_);
}

double Value::asNumber() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
        case Type::Int: return static_cast<double>(std::get<std::int64_t>(data_));
        case Type::Double: return std::get<double>(data_);
        default: assert(false && "not a number"); return 0;
    }
}

const std::string& Value::asString() const {
    assert(isString());
    return std::get<std::string>(data_);
}

const Array& Value::asArray() const {
    assert(isArray());
    return *std::get<std::shared_ptr<Array>>(data_);
}

const Dictionary& Value::asDict() const {
    assert(isDict());
    return *std::get<std::shared_ptr<Dictionary>>(data_);
}

Array& Value::mutableArray() {
    assert(isArray());
    auto& p = std::get<std::shared_ptr<Array>>(data_);
    if (p.use_count() > 1) p = std::make_shared<Array>(*p);
    return *p;
}

Dictionary& Value::mutableDict() {
    assert(isDict());
    auto& p = std::get<std::shared_ptr<Dictionary>>(data_);
    if (p.use_count() > 1) p = std::make_shared<Dictionary>(*p);
    return *p;
}

std::optional<std::int64_t> Value::integerReading() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
        case Type::Int: return std::get<std::int64_t>(data_);
        case Type::Double: return truncateToInt64(std::get<double>(data_));
        case Type::String: return integerReadingOfText(std::get<std::string>(data_));
        default: return std::nullopt;
    }
}

std::optional<double> Value::doubleReading() const {
    if (isNumber()) return asNumber();
    if (isString()) return doubleReadingOfText(asString());
    return std::nullopt;
}

std::optional<bool> Value::boolReading() const {
    if (isNumber()) return asNumber() != 0;
    if (isString()) return boolReadingOfText(asString());
    return std::nullopt;
}

const Value& nullValue() {
    static const Value kNull;
    return kNull;
}

const Value* Value::find(std::string_view key) const { return isDict() ? asDict().find(key) : nullptr; }

const Value& Value::operator[](std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : nullValue();
}

bool operator==(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Null: return true;
        case Value::Type::Array: return a.asArray() == b.asArray();
        case Value::Type::Dict: return a.asDict() == b.asDict();
        default: return a.data_ == b.data_;
    }
}

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
}

void Dictionary::set(std::string key, Value value) {
    for (auto& e : entries_) {
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

bool Dictionary::erase(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

const Value* Dictionary::find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

}  // namespace vlm::foundation
