/*
 * Converts between UTF-8, UTF-16 and UTF-32 with hand-written coders built on one-code-point
 * helpers. The lenient conversions turn invalid input into U+FFFD, while the strict ones and the
 * UTF-16 and UTF-32 decoders answer nothing. Utf8Appender writes into spare size of the target
 * string, tracking the written length in size_ and trimming the rest in finish(). jsonTextAsUtf8
 * picks an encoding from the leading bytes and routes the body to the matching decoder.
 */
#include "platform/foundation/text_encoding.h"

#include <cstdint>
#include <cstring>

namespace vlm::foundation {

namespace {

// Above the BMP a code point splits into a pair: U+1F600 minus 0x10000 is 0xF600, whose top ten
// bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

}  // namespace

// Needs i < s.size(). On any failure i moves only one byte, so the caller resynchronizes at the
// next byte; a truncated E2 82 at the end gives two failures.
std::optional<char32_t> decodeUtf8At(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // Continuation bytes 0x80 to 0xBF and lead bytes from 0xF8 up fit no pattern and get length 0.
    int length = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return std::nullopt;
    }
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t cp = b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms by the least code point each length may carry (C0 80 decodes to 0,
    // under 0x80), values past U+10FFFF, and encoded surrogates.
    if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return std::nullopt;
    }
    i += length;
    return cp;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // One unit per byte always suffices: one- to three-byte sequences give one unit, four-byte
    // ones two, and each U+FFFD consumes at least one byte.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) appendUtf16(out, decodeUtf8At(text, i).value_or(0xFFFD));
    return out;
}

std::optional<std::u16string> utf8ToUtf16Strict(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto cp = decodeUtf8At(text, i);
        if (!cp) return std::nullopt;
        appendUtf16(out, *cp);
    }
    return out;
}

namespace {

// Writes the UTF-8 form of a code point at `dst`; answers the position after it.
char* encodeUtf8(char32_t cp, char* dst) {
    if (cp < 0x80) {
        *dst++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *dst++ = static_cast<char>(0xC0 | (cp >> 6));
        *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *dst++ = static_cast<char>(0xE0 | (cp >> 12));
        *dst++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *dst++ = static_cast<char>(0xF0 | (cp >> 18));
        *dst++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *dst++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return dst;
}

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
    char bytes[4];
    out.append(bytes, encodeUtf8(cp, bytes));
}

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether the four code units at `p` are all ASCII.
bool fourAscii(const char16_t* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // Every 16-bit lane of the mask tests bits 7 to 15 of one unit and all lanes are alike, so
    // byte order does not matter; memcpy reads the units as one word without casting the pointer.
    return (word & 0xFF80FF80FF80FF80ull) == 0;
}

}  // namespace

void appendUtf8(std::string& out, std::u16string_view text) {
    Utf8Appender appender(out);
    appender.append(text);
}

void Utf8Appender::grow(std::size_t bytes) {
    // Room reserved beforehand is used up first, so that a string reserved for the whole text
    // is neither moved nor cleared bit by bit; past it, the room grows by half again.
    const std::size_t needed = size_ + bytes;
    // With 100 bytes written into a 100-byte string of capacity 128, a request for 20 needs 120
    // and takes all 128; a request for 40 needs 140 and gets max(140, 150) = 150.
    out_.resize(needed <= out_.capacity() ? out_.capacity() : std::max(needed, out_.size() + out_.size() / 2));
}

void Utf8Appender::append(std::u16string_view text) {
    const char16_t* src = text.data();
    const std::size_t n = text.size();
    if (n == 0) return;
    std::size_t i = 0;
    // A high surrogate left from the last piece pairs with a leading low surrogate; otherwise it
    // becomes U+FFFD and src[0] goes through the loop as usual.
    if (pendingHigh_ != 0) {
        char32_t cp = 0xFFFD;
        if (isLowSurrogate(src[0])) {
            cp = 0x10000 + ((static_cast<char32_t>(pendingHigh_) - 0xD800) << 10) + (src[0] - 0xDC00);
            i = 1;
        }
        size_ = static_cast<std::size_t>(encodeUtf8(cp, room(4)) - out_.data());
        pendingHigh_ = 0;
    }
    // Room for the rest as ASCII; each other character makes sure of room for what is left.
    char* dst = room(n - i + 4);
    char* limit = out_.data() + out_.size();
    for (; i + 4 <= n && fourAscii(src + i); i += 4, dst += 4) {
        dst[0] = static_cast<char>(src[i]);
        dst[1] = static_cast<char>(src[i + 1]);
        dst[2] = static_cast<char>(src[i + 2]);
        dst[3] = static_cast<char>(src[i + 3]);
    }
    for (; i < n; ++i) {
        char32_t cp = src[i];
        if (cp < 0x80) {
            *dst++ = static_cast<char>(cp);
            continue;
        }
        // Room of at least n - i + 4 is kept at each non-ASCII unit: it takes at most four bytes
        // (three for one unit, four for a pair), leaving a byte for each remaining ASCII unit; the
        // extra half makes growth rarer.
        if (static_cast<std::size_t>(limit - dst) < n - i + 4) {
            // size_ is stored before room() because grow can move the buffer; dst and limit are
            // then taken again from the new data.
            size_ = static_cast<std::size_t>(dst - out_.data());
            dst = room(n - i + 4 + (n - i) / 2);
            limit = out_.data() + out_.size();
        }
        if (isHighSurrogate(src[i])) {
            // Nothing is written for it now; if no piece follows, finish() writes U+FFFD for it.
            if (i + 1 == n) {  // its other half may begin the next piece
                pendingHigh_ = src[i];
                continue;
            }
            if (isLowSurrogate(src[i + 1])) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i + 1] - 0xDC00);
                ++i;
            } else {
                cp = 0xFFFD;
            }
        } else if (isLowSurrogate(src[i])) {
            cp = 0xFFFD;
        }
        dst = encodeUtf8(cp, dst);
    }
    size_ = static_cast<std::size_t>(dst - out_.data());
}

void Utf8Appender::finish() {
    if (pendingHigh_ != 0) {
        size_ = static_cast<std::size_t>(encodeUtf8(0xFFFD, room(4)) - out_.data());
        pendingHigh_ = 0;
    }
    // Cuts off the unused room; a second call changes nothing, so calling it before the destructor
    // does is harmless.
    out_.resize(size_);
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    appendUtf8(out, text);
    return out;
}

namespace {

enum class JsonEncoding { Utf8, Utf16BE, Utf16LE, Utf32BE, Utf32LE };

std::uint32_t unitAt(std::string_view b, std::size_t i, int width, bool bigEndian) {
    std::uint32_t unit = 0;
    for (int k = 0; k < width; ++k) {
        // Little-endian units read their bytes from last to first: 41 00 as UTF-16LE gives 0x0041.
        auto byte = static_cast<unsigned char>(b[i + (bigEndian ? k : width - 1 - k)]);
        unit = (unit << 8) | byte;
    }
    return unit;
}

std::optional<std::string> decodeUtf16(std::string_view b, bool bigEndian) {
    // An odd length, a lone low surrogate, or a high surrogate without a following low one fails
    // the whole text.
    if (b.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(b.size() / 2);
    for (std::size_t i = 0; i < b.size(); i += 2) {
        char32_t cp = unitAt(b, i, 2, bigEndian);
        if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 4 > b.size()) return std::nullopt;
            char32_t low = unitAt(b, i + 2, 2, bigEndian);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(out, cp);
    }
    return out;
}

std::optional<std::string> decodeUtf32(std::string_view b, bool bigEndian) {
    if (b.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(b.size() / 4);
    for (std::size_t i = 0; i < b.size(); i += 4) {
        char32_t cp = unitAt(b, i, 4, bigEndian);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        appendUtf8(out, cp);
    }
    return out;
}

}  // namespace

std::optional<std::string> jsonTextAsUtf8(std::string bytes) {
    std::string_view b = bytes;
    auto starts = [&](std::string_view prefix) { return b.substr(0, prefix.size()) == prefix; };
    using namespace std::string_view_literals;
    JsonEncoding encoding = JsonEncoding::Utf8;
    std::size_t bom = 0;
    if (starts("\xEF\xBB\xBF"sv)) {
        bom = 3;
    } else if (starts("\x00\x00\xFE\xFF"sv)) {
        encoding = JsonEncoding::Utf32BE, bom = 4;
    } else if (starts("\xFF\xFE\x00\x00"sv)) {
        encoding = JsonEncoding::Utf32LE, bom = 4;
    } else if (starts("\xFE\xFF"sv)) {
        encoding = JsonEncoding::Utf16BE, bom = 2;
    } else if (starts("\xFF\xFE"sv)) {
        encoding = JsonEncoding::Utf16LE, bom = 2;
    } else if (b.size() >= 4) {
        // Without a mark, the zeros among the first four bytes tell the width: "{" and a quote in
        // UTF-16LE are 7B 00 22 00, zeros second and fourth; any other pattern stays UTF-8.
        bool z0 = b[0] == 0, z1 = b[1] == 0, z2 = b[2] == 0, z3 = b[3] == 0;
        if (z0 && z1 && z2 && !z3) encoding = JsonEncoding::Utf32BE;
        else if (!z0 && z1 && z2 && z3) encoding = JsonEncoding::Utf32LE;
        else if (z0 && !z1 && z2 && !z3) encoding = JsonEncoding::Utf16BE;
        else if (!z0 && z1 && !z2 && z3) encoding = JsonEncoding::Utf16LE;
    } else if (b.size() == 2) {
        // A two-byte text is one ASCII character in UTF-16, so one zero byte picks its byte order;
        // lengths one and three stay UTF-8.
        if (b[0] == 0 && b[1] != 0) encoding = JsonEncoding::Utf16BE;
        else if (b[0] != 0 && b[1] == 0) encoding = JsonEncoding::Utf16LE;
    }
    std::string_view body = b.substr(bom);
    switch (encoding) {
        case JsonEncoding::Utf8:
            bytes.erase(0, bom);
            return bytes;
        case JsonEncoding::Utf16BE: return decodeUtf16(body, true);
        case JsonEncoding::Utf16LE: return decodeUtf16(body, false);
        case JsonEncoding::Utf32BE: return decodeUtf32(body, true);
        case JsonEncoding::Utf32LE: return decodeUtf32(body, false);
    }
    return std::nullopt;
}

}  // namespace vlm::foundation
