#include "platform/foundation/json_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/json.h"

#include <nlohmann/json.hpp>

using namespace vlm::foundation;

namespace {

std::string written(const Value& v) {
    std::string out;
    appendJson(out, v);
    return out;
}

}  // namespace

// Valid scalars come out as the JSON library writes them, escapes and numbers included; each
// invalid UTF-8 sequence becomes one U+FFFD, and the text still parses.
TEST(JsonWriter, WritesWhatTheLibraryWrites) {
    std::string controls;
    for (char c = 0; c < 0x20; ++c) controls += c;
    const nlohmann::json same[] = {
        nullptr, true, std::int64_t{-9007199254740993}, 0.1, -0.0, 1e300, 30.0, 1.5e-7,
        controls + "\"quoted\" back\\slash \x7F end",
        "long ascii run before an \xC3\xA9 and \xF0\x9F\x98\x80 and after, long enough",
    };
    for (const auto& j : same) {
        Value v = *parseJson(j.dump());
        EXPECT_EQ(written(v), j.dump());
    }
    const std::string bad = written(Value(std::string("bad \xFF byte, \xE0\x80 overlong, \xED\xA0\x80 surrogate, cut \xE2\x82")));
    EXPECT_EQ(bad, "\"bad \uFFFD byte, \uFFFD\uFFFD overlong, \uFFFD\uFFFD\uFFFD surrogate, cut \uFFFD\"");
    EXPECT_TRUE(parseJson(bad));
    EXPECT_EQ(written(Value(Dictionary{{"a", Array{Value(1), Value(Dictionary{{"k\n", "v"}}), Value(Array{})}}, {"b", Value()}})),
              R"({"a":[1,{"k\n":"v"},[]],"b":null})");
}

TEST(JsonWriter, DeepNestingNeedsNoRecursion) {
    Value v(1);
    for (int i = 0; i < 2000; ++i) v = Value(Array{v});
    std::string out = written(v);
    EXPECT_EQ(out, std::string(2000, '[') + "1" + std::string(2000, ']'));
}

// In pieces, long strings that need no escaping stay in the value and are only pointed at;
// put back together the pieces are the JSON text, and strings that need escaping or are short
// are written into the text.
TEST(JsonWriter, PiecesLeaveLongPlainStringsInPlace) {
    const std::string plain(JsonPieces::kVerbatimLength, 'A');
    const std::string escaped = plain + "\n";
    std::string quoted = plain;
    quoted[1000] = '"';
    const Value v(Dictionary{{"data", plain}, {"text", escaped}, {"quoted", quoted}, {"short", "abc"},
                             {"more", Array{Value(plain)}}});
    JsonPieces pieces;
    appendJson(pieces, v);
    ASSERT_EQ(pieces.verbatim.size(), 2u);
    EXPECT_EQ(pieces.verbatim[0].content.data(), v["data"].asString().data());
    std::string joined;
    std::size_t at = 0;
    for (const auto& piece : pieces.verbatim) {
        joined.append(pieces.text, at, piece.at - at);
        joined += piece.content;
        at = piece.at;
    }
    joined.append(pieces.text, at);
    EXPECT_EQ(joined, written(v));
}

// A byte that must be escaped, or starts a multi-byte sequence, keeps a long string out of
// the verbatim pieces wherever it sits: in any lane of a 64-byte step, or in the bytes after
// the last whole step. Bytes from a space to DEL stay plain.
TEST(JsonWriter, PiecesFindEveryByteThatNeedsALook) {
    const std::size_t length = JsonPieces::kVerbatimLength + 13;  // a tail after the steps
    std::vector<std::size_t> positions;
    for (std::size_t at = 0; at < 64; ++at) positions.push_back(64 * 7 + at);
    for (std::size_t at = length - 13; at < length; ++at) positions.push_back(at);
    for (int bad : {0x00, 0x1F, int('"'), int('\\'), 0x80, 0xC3, 0xFF}) {
        for (std::size_t at : positions) {
            std::string text(length, 'A');
            text[at] = static_cast<char>(bad);
            JsonPieces pieces;
            appendJson(pieces, Value(text));
            EXPECT_TRUE(pieces.verbatim.empty()) << "byte " << bad << " at " << at;
        }
    }
    std::string plain(length, 'A');
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(0x20 + i % 0x60);
    std::replace(plain.begin(), plain.end(), '"', 'q');
    std::replace(plain.begin(), plain.end(), '\\', 'b');
    JsonPieces pieces;
    appendJson(pieces, Value(plain));
    EXPECT_EQ(pieces.verbatim.size(), 1u);
}
