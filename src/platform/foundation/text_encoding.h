#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vlm::foundation {

// UTF-8 to UTF-16; invalid bytes become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
// Strict UTF-8 to UTF-16: nothing when the bytes are not valid UTF-8.
std::optional<std::u16string> utf8ToUtf16Strict(std::string_view text);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
// The same, appended to `out`: a run of ASCII costs a narrowing copy, so a long text converts
// at about the speed of copying it.
void appendUtf8(std::string& out, std::u16string_view text);

// Appends UTF-16 text given in pieces to a UTF-8 string, writing in place into room it grows
// geometrically, so that many short pieces convert at the speed of one long one; a surrogate
// pair split between two pieces is still one character. The string holds exactly the text
// after finish() or destruction.
class Utf8Appender {
public:
    explicit Utf8Appender(std::string& out) : out_(out), size_(out.size()) {}
    ~Utf8Appender() { finish(); }
    Utf8Appender(const Utf8Appender&) = delete;
    Utf8Appender& operator=(const Utf8Appender&) = delete;

    void append(std::u16string_view text);
    void finish();

private:
    // Room for `bytes` more after what is written; answers where writing goes on.
    char* room(std::size_t bytes) {
        if (out_.size() - size_ < bytes) grow(bytes);
        return out_.data() + size_;
    }
    void grow(std::size_t bytes);

    std::string& out_;
    std::size_t size_;          // bytes of out_ written; the rest is room
    char16_t pendingHigh_ = 0;  // a high surrogate that ended the last piece
};

// Decodes one UTF-8 sequence at i and moves i past it; for an invalid sequence answers nothing
// and moves i one byte on.
std::optional<char32_t> decodeUtf8At(std::string_view text, std::size_t& i);
void appendUtf8(std::string& out, char32_t codePoint);

// JSON text in any of the encodings a JSON reader accepts, as UTF-8: UTF-8, UTF-16 or
// UTF-32 of either byte order, told by a byte-order mark (dropped) or else by where the
// zero bytes fall among the first four, since JSON text starts with two ASCII characters.
// Nothing when the bytes are not valid in the encoding found; UTF-8 is passed on as is
// (the JSON reader checks it).
std::optional<std::string> jsonTextAsUtf8(std::string bytes);

}  // namespace vlm::foundation
