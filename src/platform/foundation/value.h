#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vlm::foundation {

class Value;
class Dictionary;
using Array = std::vector<Value>;

// One dynamic value for every JSON-like datum the host passes around: notification user
// info, bridge arguments and results, event bodies, view properties, preferences.
// Arrays and dictionaries are shared between copies and copied on first write.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Array, Dict };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(static_cast<std::int64_t>(i)) {}
    Value(long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(unsigned i) : data_(static_cast<std::int64_t>(i)) {}
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(Array a);
    Value(Dictionary d);

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    // Booleans count as numbers, as the platform's number objects do.
    bool isNumber() const { return isBool() || isInt() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isDict() const { return type() == Type::Dict; }

    // Exact accessors; calling one on another type is a programming error (asserts).
    bool asBool() const;
    std::int64_t asInt() const;
    double asNumber() const;  // any number as a double
    const std::string& asString() const;
    const Array& asArray() const;
    const Dictionary& asDict() const;
    Array& mutableArray();
    Dictionary& mutableDict();

    // The platform's readings of a number or a text. Null, arrays and dictionaries have none.
    // Integer: a number truncated toward zero; a text's leading decimal integer (after white
    // space, optional sign), 0 when there is none.
    std::optional<std::int64_t> integerReading() const;
    // Double: a number's value; a text's leading decimal number, 0 when there is none.
    std::optional<double> doubleReading() const;
    // Boolean: a number is true when non-zero; a text is true when, after leading white space
    // and zeros, it begins with Y, y, T, t or a digit 1 to 9.
    std::optional<bool> boolReading() const;
    bool hasReading() const { return isNumber() || isString(); }

    // Dictionary lookup that answers null for a missing key or a non-dictionary.
    const Value& operator[](std::string_view key) const;
    const Value* find(std::string_view key) const;

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Dictionary>>
        data_;
};

// A dictionary that keeps its keys in insertion order (setting an existing key keeps its
// place), as bodies and payloads are specified entry by entry.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);

    void set(std::string key, Value value);
    bool erase(std::string_view key);
    const Value* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    friend bool operator==(const Dictionary& a, const Dictionary& b) = default;

private:
    std::vector<Entry> entries_;
};

const Value& nullValue();

// Readings of a text on their own, shared with anything that reads numbers from text.
std::int64_t integerReadingOfText(std::string_view text);
double doubleReadingOfText(std::string_view text);
bool boolReadingOfText(std::string_view text);

}  // namespace vlm::foundation
