#include "platform/foundation/json.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <tuple>
#include <utility>
#include <nlohmann/json.hpp>

#include "platform/foundation/text_encoding.h"

namespace vlm::foundation {

namespace {

using Library = nlohmann::json;

// Builds a Value straight from the library's parse events: no intermediate document, and the
// nesting is counted so that too deep a text is refused before it can be built.
class ValueBuilder : public nlohmann::json_sax<Library> {
public:
    bool null() override { return add(); }
    bool boolean(bool b) override { return add(b); }
    bool number_integer(number_integer_t i) override { return add(static_cast<std::int64_t>(i)); }
    bool number_unsigned(number_unsigned_t u) override {
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return add(static_cast<std::int64_t>(u));
        return add(static_cast<double>(u));
    }
    bool number_float(number_float_t d, const string_t&) override { return add(d); }
    bool string(string_t& s) override { return add(std::move(s)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(false); }
    bool key(string_t& k) override {
        open_[depth_ - 1].key = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    std::optional<Value> result;

private:
    // Members are gathered in a deque, which never moves them as it grows, and the
    // dictionary is made at the end at its final size: a large object is built without
    // moving its entries from ever larger buffer to ever larger buffer. The frames of each
    // depth are kept for the next container at that depth.
    struct Open {
        bool isArray = false;
        Array array;
        std::deque<Dictionary::Entry> members;
        std::string key;
    };

    bool open(bool isArray) {
        if (depth_ >= kMaxJsonDepth) return false;
        if (depth_ == open_.size()) open_.emplace_back();
        open_[depth_++].isArray = isArray;
        return true;
    }
    bool close() {
        Open& done = open_[--depth_];
        if (done.isArray) return add(std::exchange(done.array, {}));
        Dictionary dict;
        dict.reserve(done.members.size());
        for (auto& [key, value] : done.members) dict.set(std::move(key), std::move(value));
        done.members.clear();
        return add(std::move(dict));
    }
    // Values are made in place, where they will stay.
    template <class... Made>
    bool add(Made&&... made) {
        if (depth_ == 0) {
            result.emplace(std::forward<Made>(made)...);
            return true;
        }
        Open& top = open_[depth_ - 1];
        if (top.isArray)
            top.array.emplace_back(std::forward<Made>(made)...);
        else
            top.members.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(top.key)),
                                     std::forward_as_tuple(std::forward<Made>(made)...));
        return true;
    }

    std::size_t depth_ = 0;
    std::vector<Open> open_;
};

void writeString(std::string& out, const std::string& s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (std::size_t i = 0; i < s.size();) {
        // Runs of plain ASCII go out whole.
        std::size_t run = i;
        while (run < s.size() && static_cast<unsigned char>(s[run]) >= 0x20 && static_cast<unsigned char>(s[run]) < 0x80 &&
               s[run] != '"' && s[run] != '\\')
            ++run;
        if (run > i) {
            out.append(s, i, run - i);
            i = run;
            continue;
        }
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            std::size_t start = i;
            if (decodeUtf8At(s, i))
                out.append(s, start, i - start);
            else
                out.append("\xEF\xBF\xBD");
            continue;
        }
        ++i;
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default:
                if (c < 0x20) {
                    out.append("\\u00");
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 0xF]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

// The shortest digits that read back as the same double, laid out so that the text always
// reads as a double: 30.0, 0.001, 1.5e-07, 1e+300.
void writeDouble(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out.append("null");
        return;
    }
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific).ptr;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    if (text.front() == '-') {
        out.push_back('-');
        text.remove_prefix(1);
    }
    auto e = text.find('e');
    std::string digits(text.substr(0, e));
    if (digits.size() > 1) digits.erase(1, 1);  // the decimal point after the first digit
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    int k = static_cast<int>(digits.size());
    int n = exponent + 1;  // where the decimal point falls among the digits
    if (k <= n && n <= 15) {
        out.append(digits).append(static_cast<std::size_t>(n - k), '0').append(".0");
    } else if (0 < n && n <= 15) {
        out.append(digits, 0, static_cast<std::size_t>(n)).append(".").append(digits, static_cast<std::size_t>(n));
    } else if (-4 < n && n <= 0) {
        out.append("0.").append(static_cast<std::size_t>(-n), '0').append(digits);
    } else {
        out.push_back(digits[0]);
        if (k > 1) out.append(".").append(digits, 1);
        int shown = n - 1;
        out.push_back('e');
        out.push_back(shown < 0 ? '-' : '+');
        shown = std::abs(shown);
        if (shown < 10) out.push_back('0');
        out.append(std::to_string(shown));
    }
}

// Writes a scalar, or opens a container and answers it so that its members follow.
const Value* writeOrOpen(std::string& out, const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: out.append("null"); return nullptr;
        case Value::Type::Bool: out.append(v.asBool() ? "true" : "false"); return nullptr;
        case Value::Type::Int: {
            char buffer[24];
            auto end = std::to_chars(buffer, buffer + sizeof buffer, v.asInt()).ptr;
            out.append(buffer, end);
            return nullptr;
        }
        case Value::Type::Double: writeDouble(out, v.asNumber()); return nullptr;
        case Value::Type::String: writeString(out, v.asString()); return nullptr;
        case Value::Type::Array: out.push_back('['); return &v;
        case Value::Type::Dict: out.push_back('{'); return &v;
    }
    return nullptr;
}

}  // namespace

std::string toJson(const Value& value) {
    std::string out;
    struct Frame {
        const Value* container;
        std::size_t next;
    };
    std::vector<Frame> open;
    if (const Value* c = writeOrOpen(out, value)) open.push_back({c, 0});
    while (!open.empty()) {
        const Value& container = *open.back().container;
        std::size_t i = open.back().next++;
        std::size_t size = container.isArray() ? container.asArray().size() : container.asDict().size();
        if (i == size) {
            out.push_back(container.isArray() ? ']' : '}');
            open.pop_back();
            continue;
        }
        if (i > 0) out.push_back(',');
        const Value* member;
        if (container.isArray()) {
            member = &container.asArray()[i];
        } else {
            const auto& entry = *(container.asDict().begin() + static_cast<std::ptrdiff_t>(i));
            writeString(out, entry.first);
            out.push_back(':');
            member = &entry.second;
        }
        if (const Value* c = writeOrOpen(out, *member)) open.push_back({c, 0});
    }
    return out;
}

std::optional<Value> parseJson(std::string_view text) {
    ValueBuilder builder;
    if (!Library::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
    return std::move(builder.result);
}

namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Only member boundaries are found here, by the few characters that delimit them; every
// key and value is then read by the JSON library itself.
class MemberScanner {
public:
    explicit MemberScanner(std::string_view text) : text_(text) {}

    void skipSpace() {
        while (i_ < text_.size() && isJsonSpace(text_[i_])) ++i_;
    }
    bool take(char c) {
        skipSpace();
        if (i_ >= text_.size() || text_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool atEnd() {
        skipSpace();
        return i_ == text_.size();
    }
    // A string token, quotes included.
    std::optional<std::string_view> string() {
        skipSpace();
        std::size_t start = i_;
        if (i_ >= text_.size() || text_[i_] != '"' || !skipString()) return std::nullopt;
        return text_.substr(start, i_ - start);
    }
    // Everything up to the ',' or '}' that ends the member, brackets and strings skipped.
    std::optional<std::string_view> value() {
        std::size_t start = i_;
        std::size_t depth = 0;
        while (i_ < text_.size()) {
            char c = text_[i_];
            if (c == '"') {
                if (!skipString()) return std::nullopt;
                continue;
            }
            if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (depth == 0) break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
            ++i_;
        }
        if (i_ >= text_.size()) return std::nullopt;
        return text_.substr(start, i_ - start);
    }

private:
    bool skipString() {
        for (++i_; i_ < text_.size(); ++i_) {
            if (text_[i_] == '\\') {
                ++i_;
            } else if (text_[i_] == '"') {
                ++i_;
                return true;
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t i_ = 0;
};

}  // namespace

std::optional<JsonObjectMembers> parseJsonObjectMembers(std::string_view text) {
    JsonObjectMembers result;
    if (auto whole = parseJson(text)) {
        if (!whole->isDict()) return std::nullopt;
        result.members = std::move(whole->mutableDict());
        return result;
    }
    MemberScanner scan(text);
    if (!scan.take('{')) return std::nullopt;
    if (scan.take('}')) return scan.atEnd() ? std::optional(std::move(result)) : std::nullopt;
    for (;;) {
        auto key = scan.string();
        if (!key || !scan.take(':')) return std::nullopt;
        auto value = scan.value();
        if (!value) return std::nullopt;
        auto readKey = parseJson(*key);
        auto readValue = parseJson(*value);
        if (readKey && readKey->isString() && readValue)
            result.members.set(readKey->asString(), std::move(*readValue));
        else
            ++result.unreadable;
        if (scan.take(',')) continue;
        if (scan.take('}') && scan.atEnd()) return result;
        return std::nullopt;
    }
}

}  // namespace vlm::foundation
