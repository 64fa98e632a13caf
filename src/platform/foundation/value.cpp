/*
 * Implements the dynamic Value and the insertion-ordered Dictionary, plus the platform-style
 * readings of a text as an integer, a double or a boolean. A Value holds an array or dictionary
 * through a shared pointer, and mutableArray or mutableDict copies the container first when
 * another Value shares it. The ArrayBox and Dictionary destructors and the equality operators move
 * nested containers onto an explicit work list instead of recursing. A Dictionary stores entries
 * in a vector. From 16 entries on it also keeps an open-addressing table of slots, each holding an
 * entry position and a hash. set grows that table and erase rebuilds it.
 */
#include "platform/foundation/value.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <limits>

namespace vlm::foundation {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::int64_t truncateToInt64(double d) {
    if (std::isnan(d)) return 0;
    // 9.2233720368547758e18 is 2^63; casting a double at or beyond that range to int64 is
    // undefined, so it clamps instead. Example: 1e19 gives the maximum, and -3.7 truncates to -3.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

}  // namespace

// Digits stop at the first non-digit, so "12abc" reads 12, and a text with no digits reads 0.
// After an overflow the remaining digits are still consumed but ignored.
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
        // value*10 - digit stays at or above kMin exactly when value >= (kMin+digit)/10. Integer
        // division truncates toward zero, which rounds that negative quotient up, and the test
        // stays exact for an integer value.
        if (!overflow && value < (kMin + digit) / 10) overflow = true;
        if (!overflow) value = value * 10 - digit;
    }
    if (overflow) return negative ? kMin : std::numeric_limits<std::int64_t>::max();
    if (negative) return value;
    // "9223372036854775808" accumulates to exactly kMin without overflowing; its negation does not
    // fit, so it clamps to the maximum. "-9223372036854775808" returns kMin at the line above.
    return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
}

// The mantissa needs at least one digit, so "." or "+e5" read 0. An exponent is taken only when a
// digit follows the e and its optional sign. Example: "  -1.5e3x" passes "-1.5e3" to strtod,
// giving -1500; "2e" passes "2".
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

// Leading zeros are skipped, so "007" is true while "0", "000" and "" are false. A sign is not
// skipped, so "-1" reads false because '-' is not among the accepted characters.
bool boolReadingOfText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

Value::Value(Array a) : data_(std::make_shared<detail::ArrayBox>(std::move(a))) {}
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
        // A boolean reads as 1 or 0, which makes it usable wherever isNumber() admits it.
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
    return std::get<std::shared_ptr<detail::ArrayBox>>(data_)->items;
}

const Dictionary& Value::asDict() const {
    assert(isDict());
    return *std::get<std::shared_ptr<Dictionary>>(data_);
}

Array& Value::mutableArray() {
    assert(isArray());
    auto& p = std::get<std::shared_ptr<detail::ArrayBox>>(data_);
    // Another Value still shares this container, so it is copied before handing out a mutable
    // reference. Without the copy, a write through one Value would show in all its copies.
    if (p.use_count() > 1) p = std::make_shared<detail::ArrayBox>(*p);
    return p->items;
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

// A Value that is not a dictionary answers nullptr rather than asserting.
const Value* Value::find(std::string_view key) const { return isDict() ? asDict().find(key) : nullptr; }

const Value& Value::operator[](std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : nullValue();
}

// A container alternative can hold a null pointer after its Value was moved from, and such a Value
// has nothing to release.
bool Value::holdsContainer() const {
    if (auto* a = std::get_if<std::shared_ptr<detail::ArrayBox>>(&data_)) return *a != nullptr;
    if (auto* d = std::get_if<std::shared_ptr<Dictionary>>(&data_)) return *d != nullptr;
    return false;
}

void Value::takeNestedInto(std::vector<Value>& pending) {
    if (auto* a = std::get_if<std::shared_ptr<detail::ArrayBox>>(&data_)) {
        // Children are taken only when this Value is the last owner. A container still shared
        // elsewhere survives this release, so its children must stay in place.
        if (*a && a->use_count() == 1)
            for (auto& item : (*a)->items)
                if (item.holdsContainer()) pending.push_back(std::move(item));
    } else if (auto* d = std::get_if<std::shared_ptr<Dictionary>>(&data_)) {
        if (*d && d->use_count() == 1)
            for (auto& entry : (*d)->entries_)
                if (entry.second.holdsContainer()) pending.push_back(std::move(entry.second));
    }
}

// Each popped Value first hands its nested containers to pending, then is destroyed at the end of
// the iteration. Its container then holds only scalars and moved-from Values, so deep nesting
// costs heap space in pending rather than stack depth.
void Value::releaseAll(std::vector<Value>& pending) {
    while (!pending.empty()) {
        Value last = std::move(pending.back());
        pending.pop_back();
        last.takeNestedInto(pending);
    }
}

// Seeds the work list with the direct nested containers; moving them out leaves null pointers
// behind for the member destructors.
detail::ArrayBox::~ArrayBox() {
    std::vector<Value> pending;
    for (auto& item : items)
        if (item.holdsContainer()) pending.push_back(std::move(item));
    Value::releaseAll(pending);
}

Dictionary::~Dictionary() {
    std::vector<Value> pending;
    for (auto& entry : entries_)
        if (entry.second.holdsContainer()) pending.push_back(std::move(entry.second));
    Value::releaseAll(pending);
}

// Each pending pair is popped and compared. Nested containers push their element pairs instead of
// recursing, and the first mismatch returns false.
bool Value::allEqual(Pairs pending) {
    while (!pending.empty()) {
        auto [a, b] = pending.back();
        pending.pop_back();
        if (a->type() != b->type()) return false;
        switch (a->type()) {
            case Type::Null: break;
            case Type::Array: {
                const Array& x = a->asArray();
                const Array& y = b->asArray();
                // Both sides share one container, so they are equal without walking it.
                if (&x == &y) break;
                if (x.size() != y.size()) return false;
                for (std::size_t i = 0; i < x.size(); ++i) pending.emplace_back(&x[i], &y[i]);
                break;
            }
            case Type::Dict: {
                const Dictionary& x = a->asDict();
                const Dictionary& y = b->asDict();
                if (&x == &y) break;
                if (x.size() != y.size()) return false;
                for (std::size_t i = 0; i < x.size(); ++i) {
                    // Keys are compared position by position, so the same keys inserted in a
                    // different order compare unequal.
                    if (x.entries_[i].first != y.entries_[i].first) return false;
                    pending.emplace_back(&x.entries_[i].second, &y.entries_[i].second);
                }
                break;
            }
            default:
                // The remaining alternatives are scalars, compared through the variant's own
                // equality.
                if (a->data_ != b->data_) return false;
        }
    }
    return true;
}

bool operator==(const Value& a, const Value& b) {
    // Scalars are compared directly, without building a work list. Nulls are equal by type alone,
    // since monostate carries no data.
    if (!a.isArray() && !a.isDict()) return a.type() == b.type() && (a.isNull() || a.data_ == b.data_);
    return Value::allEqual({{&a, &b}});
}

bool operator==(const Dictionary& a, const Dictionary& b) {
    if (a.size() != b.size()) return false;
    Value::Pairs pending;
    pending.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.entries_[i].first != b.entries_[i].first) return false;
        pending.emplace_back(&a.entries_[i].second, &b.entries_[i].second);
    }
    return Value::allEqual(std::move(pending));
}

namespace {
// Small dictionaries are searched in order; an index only pays off beyond this.
constexpr std::size_t kIndexedFrom = 16;
// The hash is cut to 32 bits to fit a Slot; position() compares the keys themselves whenever the
// cut hashes collide.
std::uint32_t hashOf(std::string_view key) { return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key)); }
}  // namespace

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
}

std::size_t Dictionary::position(std::string_view key, std::uint32_t hash) const {
    if (slots_.empty()) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) return i;
        return kNotFound;
    }
    // The table size is always a power of two, so masking wraps the probe. Probing ends at the
    // first empty slot, and the half-full rule in set guarantees one exists.
    std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask; slots_[s].position != 0; s = (s + 1) & mask)
        if (slots_[s].hash == hash && entries_[slots_[s].position - 1].first == key) return slots_[s].position - 1;
    return kNotFound;
}

void Dictionary::index(std::size_t position, std::uint32_t hash) {
    std::size_t mask = slots_.size() - 1;
    std::size_t s = hash & mask;
    while (slots_[s].position != 0) s = (s + 1) & mask;
    // Stores the position plus one, so that zero can mark an empty slot.
    slots_[s] = Slot{static_cast<std::uint32_t>(position + 1), hash};
}

void Dictionary::reindex(std::size_t forEntries) {
    slots_.clear();
    if (forEntries < kIndexedFrom) return;
    std::size_t capacity = 64;
    while (capacity < forEntries * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    for (std::size_t i = 0; i < entries_.size(); ++i) index(i, hashOf(entries_[i].first));
}

void Dictionary::set(std::string key, Value value) {
    // The hash is computed only when an index exists. Otherwise position() scans linearly and
    // ignores it, and reindex below hashes every key itself.
    std::uint32_t hash = slots_.empty() ? 0 : hashOf(key);
    std::size_t at = position(key, hash);
    if (at != kNotFound) {
        entries_[at].second = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
    if (slots_.empty()) {
        if (entries_.size() >= kIndexedFrom) reindex(entries_.size());
        return;
    }
    // Kept at most half full, so probes stay short. Growing keeps every entry where it was,
    // so the slots move by the hashes they hold.
    if (entries_.size() * 2 > slots_.size()) {
        // The new table, twice the old size, goes into slots_, and the old table is walked.
        // Example: with 64 slots, the 33rd entry makes entries*2 exceed 64, so the table grows to
        // 128.
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.position != 0) index(slot.position - 1, slot.hash);
    }
    index(entries_.size() - 1, hash);
}

bool Dictionary::erase(std::string_view key) {
    std::size_t at = position(key, slots_.empty() ? 0 : hashOf(key));
    if (at == kNotFound) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    // Erasing shifts every later entry down by one, so the stored positions go stale and the whole
    // index is rebuilt. Below 16 entries it is dropped.
    reindex(entries_.size());
    return true;
}

void Dictionary::reserve(std::size_t entries) {
    entries_.reserve(entries);
    // Builds the index ahead of time, sized for the larger of the requested and current counts;
    // below 16 entries reindex leaves it empty.
    if (entries * 2 > slots_.size()) reindex(std::max(entries, entries_.size()));
}

const Value* Dictionary::find(std::string_view key) const {
    std::size_t at = position(key, slots_.empty() ? 0 : hashOf(key));
    return at == kNotFound ? nullptr : &entries_[at].second;
}

}  // namespace vlm::foundation
