#include "platform/foundation/json.h"

#include <deque>
#include <limits>
#include <tuple>
#include <utility>
#include <nlohmann/json.hpp>

#include "platform/foundation/json_writer.h"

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

}  // namespace

std::string toJson(const Value& value) {
    std::string out;
    appendJson(out, value);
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
