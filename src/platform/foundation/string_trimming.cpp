/*
 * Trims by decoding UTF-8 with ICU's macros, stepping forward from the start and backward from the
 * end while each code point is in the white-space set, then copying the bytes between.
 */
#include "platform/foundation/string_trimming.h"

#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace vlm::foundation {

namespace {

bool isWhitespaceOrNewline(UChar32 c) {
    // Tab to carriage return and U+0085 are controls, not separators, so they are listed by value.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    auto type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

}  // namespace

std::string trimmingWhitespaceAndNewlines(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !isWhitespaceOrNewline(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c;
        // The lower bound is begin, so the backward scan never enters what the front scan trimmed;
        // an ill-formed sequence gives a negative c and stops either scan.
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !isWhitespaceOrNewline(c)) break;
        end = previous;
    }
    return std::string(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

}  // namespace vlm::foundation
