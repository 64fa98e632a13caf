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
namespace detail {
struct ArrayBox;
}

// One dynamic value for every JSON-like datum the host passes around: notification user
// info, bridge arguments and results, event bodies, view properties, preferences.
// Arrays and dictionaries are shared between copies and copied on first write, so copying
// is shallow; comparing and releasing walk nested values with a work list rather than by
// recursion, so no depth of nesting can exhaust the stack.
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
    friend class Dictionary;
    friend struct detail::ArrayBox;
    friend bool operator==(const Dictionary& a, const Dictionary& b);
    using Pairs = std::vector<std::pair<const Value*, const Value*>>;

    // An array or dictionary still held here (a moved-from value holds none).
    bool holdsContainer() const;
    // When this value alone holds its container, moves the nested containers out to pending,
    // so that releasing the container is shallow.
    void takeNestedInto(std::vector<Value>& pending);
    static void releaseAll(std::vector<Value>& pending);
    static bool allEqual(Pairs pending);

    std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<detail::ArrayBox>,
                 std::shared_ptr<Dictionary>>
        data_;
};

// A dictionary that keeps its keys in insertion order (setting an existing key keeps its
// place), as bodies and payloads are specified entry by entry. Past a few entries a hash
// index finds keys, so setting and finding stay constant-time however large it grows;
// erasing is linear.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);
    Dictionary(const Dictionary&) = default;
    Dictionary(Dictionary&&) noexcept = default;
    Dictionary& operator=(const Dictionary&) = default;
    Dictionary& operator=(Dictionary&&) noexcept = default;
    ~Dictionary();

    void set(std::string key, Value value);
    bool erase(std::string_view key);
    // Room for this many entries, so that filling it up to there moves nothing.
    void reserve(std::size_t entries);
    const Value* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    // Same keys in the same order with equal values.
    friend bool operator==(const Dictionary& a, const Dictionary& b);

private:
    friend class Value;
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
    std::size_t position(std::string_view key, std::uint32_t hash) const;
    void index(std::size_t position, std::uint32_t hash);
    void reindex(std::size_t forEntries);

    // Open addressing over entries_. A slot keeps its key's hash, so that probing and
    // growing rarely touch the keys themselves.
    struct Slot {
        std::uint32_t position = 0;  // 0: empty, else the entry's position plus one
        std::uint32_t hash = 0;
    };

    std::vector<Entry> entries_;
    // Left empty while the dictionary is small enough to search in order.
    std::vector<Slot> slots_;
};

namespace detail {
// The shared body of an array value; releases deep nesting without recursion.
struct ArrayBox {
    Array items;
    explicit ArrayBox(Array a) : items(std::move(a)) {}
    ArrayBox(const ArrayBox&) = default;
    ArrayBox& operator=(const ArrayBox&) = delete;
    ~ArrayBox();
};
}  // namespace detail

const Value& nullValue();

// Readings of a text on their own, shared with anything that reads numbers from text.
std::int64_t integerReadingOfText(std::string_view text);
double doubleReadingOfText(std::string_view text);
bool boolReadingOfText(std::string_view text);

}  // namespace vlm::foundation
