#include "platform/foundation/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vlm::foundation {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Whether any of the eight bytes needs a look: a control character, a quote, a backslash or
// a byte of a multi-byte sequence (checked for validity).
bool needsLook(std::uint64_t w) {
    std::uint64_t control = (w - kOnes * 0x20) & ~w;
    std::uint64_t quote = w ^ (kOnes * '"');
    std::uint64_t backslash = w ^ (kOnes * '\\');
    std::uint64_t zeroQuote = (quote - kOnes) & ~quote;
    std::uint64_t zeroBackslash = (backslash - kOnes) & ~backslash;
    return ((control | zeroQuote | zeroBackslash) & kHighs) != 0 || (w & kHighs) != 0;
}

// The UTF-8 sequence at `i`: its length when it is valid; otherwise, as a negative number,
// the length of its longest valid beginning (at least one byte), which becomes one U+FFFD.
std::ptrdiff_t sequenceAt(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) length = 3, low = b0 == 0xE0 ? 0xA0 : 0x80, high = b0 == 0xED ? 0x9F : 0xBF;
    else if (b0 >= 0xF0 && b0 <= 0xF4) length = 4, low = b0 == 0xF0 ? 0x90 : 0x80, high = b0 == 0xF4 ? 0x8F : 0xBF;
    else return -1;
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= s.size()) return -static_cast<std::ptrdiff_t>(k);
        unsigned char b = byte(i + k);
        if (b < low || b > high) return -static_cast<std::ptrdiff_t>(k);
        low = 0x80, high = 0xBF;
    }
    return static_cast<std::ptrdiff_t>(length);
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

void appendNumber(std::string& out, const Value& v) {
    if (v.isInt()) {
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, v.asInt());
        out.append(buffer, result.ptr);
    } else {
        writeDouble(out, v.asNumber());
    }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    // Room for the text, its quotes and the few characters that usually follow it, so that a
    // long string is not copied again when the message around it is closed.
    out.reserve(out.size() + text.size() + 64);
    out += '"';
    std::size_t i = 0, run = 0;  // [run, i) is copied as it is
    const std::size_t n = text.size();
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, text.data() + i, sizeof w);
            if (!needsLook(w)) {
                i += 8;
                continue;
            }
        }
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        std::size_t skip = 1;
        if (c >= 0x80) {
            std::ptrdiff_t length = sequenceAt(text, i);
            if (length > 0) {
                i += static_cast<std::size_t>(length);
                continue;
            }
            skip = static_cast<std::size_t>(-length);
        }
        out.append(text, run, i - run);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += "\xEF\xBF\xBD";  // bytes that begin no valid sequence
                }
        }
        i += skip;
        run = i;
    }
    out.append(text, run, n - run);
    out += '"';
}

namespace {

// Plain printable ASCII without a quote or a backslash goes out as it stands. This check
// runs over every long string sent (a picked file's Base64), so it reads 64 bytes a step.
bool needsNoEscaping(std::string_view text) {
    const char* p = text.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    // Compared as signed bytes, those of multi-byte sequences (0x80 and up) are below a space
    // too.
    auto flagged = [&](std::size_t at) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return _mm_or_si128(_mm_cmplt_epi8(v, space),
                            _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
    };
    for (; i + 64 <= text.size(); i += 64) {
        __m128i any = _mm_or_si128(_mm_or_si128(flagged(i), flagged(i + 16)),
                                   _mm_or_si128(flagged(i + 32), flagged(i + 48)));
        if (_mm_movemask_epi8(any) != 0) return false;
    }
#endif
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        if (needsLook(w)) return false;
    }
    for (; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return false;
    }
    return true;
}

// Writes a value's JSON into `out`, handing each string to `string` (which writes it).
template <class WriteString>
void writeJson(std::string& out, const Value& value, WriteString&& string);

}  // namespace

void appendJson(std::string& out, const Value& value) {
    writeJson(out, value, [&](std::string_view text) { appendJsonString(out, text); });
}

void appendJson(JsonPieces& out, const Value& value) {
    writeJson(out.text, value, [&](std::string_view text) {
        if (text.size() < JsonPieces::kVerbatimLength || !needsNoEscaping(text)) {
            appendJsonString(out.text, text);
            return;
        }
        out.text += '"';
        out.verbatim.push_back({out.text.size(), text});
        out.text += '"';
    });
}

namespace {

template <class WriteString>
void writeJson(std::string& out, const Value& value, WriteString&& string) {
    // The containers being written, each with the index of its next element.
    using Entries = decltype(std::declval<const Dictionary&>().begin());
    struct Frame {
        const Value* container;
        std::size_t next;
        Entries entry;  // dictionaries: the next entry
    };
    std::vector<Frame> stack;
    const Value* current = &value;
    for (;;) {
        if (current) {
            switch (current->type()) {
                case Value::Type::Null: out += "null"; break;
                case Value::Type::Bool: out += current->asBool() ? "true" : "false"; break;
                case Value::Type::Int:
                case Value::Type::Double: appendNumber(out, *current); break;
                case Value::Type::String: string(current->asString()); break;
                case Value::Type::Array:
                    out += '[';
                    stack.push_back({current, 0, {}});
                    break;
                case Value::Type::Dict:
                    out += '{';
                    stack.push_back({current, 0, current->asDict().begin()});
                    break;
            }
            current = nullptr;
        }
        if (stack.empty()) return;
        Frame& top = stack.back();
        if (top.container->isArray()) {
            const Array& a = top.container->asArray();
            if (top.next == a.size()) {
                out += ']';
                stack.pop_back();
                continue;
            }
            if (top.next > 0) out += ',';
            current = &a[top.next++];
        } else {
            if (top.entry == top.container->asDict().end()) {
                out += '}';
                stack.pop_back();
                continue;
            }
            if (top.next++ > 0) out += ',';
            const auto& entry = *top.entry++;
            appendJsonString(out, entry.first);
            out += ':';
            current = &entry.second;
        }
    }
}

}  // namespace

}  // namespace vlm::foundation
