/*
 * Exercises the JSON reader, writer and Dictionary. Round trips must keep the int/double
 * distinction and member order, and any malformed text or nesting beyond kMaxJsonDepth must give
 * nothing. Values nested far deeper than the reader allows must still be compared, written and
 * destroyed. parseJsonObjectMembers keeps the readable members of one object and counts the rest.
 * Dictionary keeps insertion order through replacement, erasure, copying and reserve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/json.h"

using namespace vlm::foundation;

TEST(Json, RoundTripKeepsNumberKindsAndOrder) {
    Value v(Dictionary{{"i", 16}, {"d", 30.0}, {"b", true}, {"s", "x"}, {"n", Value()}, {"a", Array{Value(1), Value("2")}}});
    std::string text = toJson(v);
    // 30.0 is written with ".0" so it reads back as a double, while 16 stays an int; members come
    // out in insertion order.
    EXPECT_EQ(text, R"({"i":16,"d":30.0,"b":true,"s":"x","n":null,"a":[1,"2"]})");
    auto back = parseJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
    EXPECT_TRUE((*back)["d"].isDouble());
    EXPECT_TRUE((*back)["i"].isInt());
}

TEST(Json, MalformedTextGivesNothing) {
    // Text left after a complete value makes the whole input malformed.
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "nul", "{\"a\":1} trailing"}) EXPECT_FALSE(parseJson(bad)) << bad;
    EXPECT_TRUE(parseJson("[1]")->isArray());
    EXPECT_TRUE(parseJson("\"text\"")->isString());
}

TEST(Json, NonFiniteDoublesAndBadUtf8DoNotThrow) {
    // Infinity has no JSON form and is written as null.
    EXPECT_EQ(toJson(Value(std::numeric_limits<double>::infinity())), "null");
    EXPECT_NO_THROW(toJson(Value(std::string("\xff\xfe"))));
}

namespace {

// nestedArrays(3) gives "[[[]]]".
std::string nestedArrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// nestedObjects(2) gives {"a":{"a":1}}.
std::string nestedObjects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    return text + std::string(depth, '}');
}

// A value nested far deeper than any reader lets in, built the way code could build one.
Value deepValue(std::size_t depth) {
    Value v(1);
    // Even steps wrap the value in {"a":...} and odd steps in an array, so a depth of 4 gives
    // [{"a":[{"a":1}]}]; moving avoids copying the chain at each step.
    for (std::size_t i = 0; i < depth; ++i) v = (i % 2) ? Value(Array{std::move(v)}) : Value(Dictionary{{"a", std::move(v)}});
    return v;
}

}  // namespace

TEST(Json, NestingBeyondTheLimitIsMalformedAtAnyDepth) {
    EXPECT_TRUE(parseJson(nestedArrays(kMaxJsonDepth)));
    EXPECT_TRUE(parseJson(nestedObjects(kMaxJsonDepth)));
    for (std::size_t depth : {kMaxJsonDepth + 1, std::size_t{100000}}) {
        EXPECT_FALSE(parseJson(nestedArrays(depth))) << depth;
        EXPECT_FALSE(parseJson(nestedObjects(depth))) << depth;
        // The prefix is only the opening brackets, with none closed.
        EXPECT_FALSE(parseJson(nestedArrays(depth).substr(0, depth))) << "unclosed " << depth;
    }
}

TEST(Json, DeepValuesAreWrittenComparedAndReleasedWithoutRecursion) {
    constexpr std::size_t kDepth = 200000;
    Value a = deepValue(kDepth);
    Value b = deepValue(kDepth);
    Value shared = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, shared);
    b = deepValue(kDepth - 1);
    EXPECT_NE(a, b);
    std::string text = toJson(a);
    // Each pair of levels writes {"a": and } (6 bytes) plus [ and ] (2 bytes), plus 1 for the
    // innermost value: 100000 × 8 + 1 = 800001.
    EXPECT_EQ(text.size(), kDepth / 2 * 6 + kDepth / 2 * 2 + 1);
    EXPECT_EQ(text.substr(0, 7), "[{\"a\":[");
    a = Value();  // `shared` still holds it
    // After a is reset, shared still serialises to the full 800001 bytes.
    EXPECT_EQ(toJson(shared).size(), text.size());
}

TEST(Json, TextsAndDoublesAreWrittenAsTheyReadBack) {
    const std::pair<Value, const char*> cases[] = {
        {Value(30.0), "30.0"},         {Value(-0.0), "-0.0"},          {Value(0.1), "0.1"},
        {Value(0.001), "0.001"},       {Value(1.5e-7), "1.5e-07"},     {Value(1e15), "1e+15"},
        {Value(123456.789), "123456.789"}, {Value(1e300), "1e+300"},   {Value(-2.5), "-2.5"},
        {Value(std::numeric_limits<double>::quiet_NaN()), "null"},
        {Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Value("a\"b\\c\n\t\x01\x7f"), R"("a\"b\\c\n\t\u0001)" "\x7f\""},
        {Value("caf\xC3\xA9 \xF0\x9F\x98\x80"), "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
        {Value("a\xFF" "b\xC3"), "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\""},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(toJson(value), text);
        // Non-finite doubles are written as null, which reads back as null rather than a double,
        // so only finite doubles and non-doubles are parsed again.
        if (!value.isDouble() || std::isfinite(value.asNumber())) {
            auto back = parseJson(toJson(value));
            ASSERT_TRUE(back) << text;
            if (value.isDouble()) {
                EXPECT_TRUE(back->isDouble()) << text;
            }
        }
    }
}

TEST(Json, ObjectMembersAreReadOneByOne) {
    // One level past the limit makes the member holding it unreadable without stopping the members
    // after it.
    std::string deep = nestedArrays(kMaxJsonDepth + 1);
    struct Case {
        std::string text;
        std::optional<std::string> members;  // the members read, as JSON; nothing when refused
        // How many members were skipped: a number out of range, invalid UTF-8 in a key or value,
        // nesting too deep, or a broken value that is still skipped up to the next member.
        std::size_t unreadable;
    } cases[] = {
        {R"({"a":1,"b":[2,{"c":"}"}]})", R"({"a":1,"b":[2,{"c":"}"}]})", 0},
        {R"( { "a" : 1e999 , "b" : "x\"," } )", R"({"b":"x\","})", 1},
        {"{\"a\":\"\xFF\",\"b\":2}", R"({"b":2})", 1},
        {"{\"\xFF\":1,\"b\":2}", R"({"b":2})", 1},
        {"{\"a\":" + deep + ",\"b\":true}", R"({"b":true})", 1},
        {R"({"a":,"b":null,"c":[1}})", R"({"b":null})", 2},
        {"{}", "{}", 0},
        {R"({"a":1)", std::nullopt, 0},
        {R"({"a":1} {})", std::nullopt, 0},
        {R"({"a":"open)", std::nullopt, 0},
        {"[1,2]", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        auto read = parseJsonObjectMembers(c.text);
        ASSERT_EQ(read.has_value(), c.members.has_value()) << c.text;
        if (!read) continue;
        // Each case's expected text shows the braces and quotes inside strings being skipped, e.g.
        // {"a":,"b":null,"c":[1}} keeps only b and counts 2.
        EXPECT_EQ(toJson(Value(read->members)), *c.members) << c.text;
        EXPECT_EQ(read->unreadable, c.unreadable) << c.text;
    }
}

TEST(Dictionary, LargeDictionariesKeepOrderAndFindEveryKey) {
    Dictionary d;
    constexpr int kKeys = 5000;
    for (int i = 0; i < kKeys; ++i) d.set("k" + std::to_string(i), i);
    // Replacing k7 keeps its position, so the iteration below still runs k1 to k4999 in order.
    d.set("k7", Value("replaced"));  // keeps its place
    ASSERT_EQ(d.size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ(*d.find("k7"), Value("replaced"));
    EXPECT_TRUE(d.erase("k0"));
    EXPECT_FALSE(d.erase("k0"));
    EXPECT_FALSE(d.find("k0"));
    int expected = 1;
    for (const auto& [key, value] : d) {
        ASSERT_EQ(key, "k" + std::to_string(expected));
        // k7 now holds text, so only its key is checked.
        if (expected != 7) {
            EXPECT_EQ(value, Value(expected));
        }
        ++expected;
    }
    for (int i = 1; i < kKeys; ++i) ASSERT_TRUE(d.find("k" + std::to_string(i))) << i;
    EXPECT_FALSE(d.find("k" + std::to_string(kKeys)));
    Dictionary copy = d;
    copy.set("new", 1);
    EXPECT_TRUE(copy.find("k4999") && copy.find("new"));
    // The copy's new key must not reach the original.
    EXPECT_FALSE(d.find("new"));
    EXPECT_NE(copy, d);
    copy.erase("new");
    EXPECT_EQ(copy, d);

    Dictionary reserved;  // indexed before it holds anything
    reserved.reserve(100);
    for (int i = 0; i < 40; ++i) reserved.set(std::to_string(i), i);
    // Overwriting "3" after reserve changes its value but leaves the size at 40.
    reserved.set("3", 33);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(*reserved.find(std::to_string(i)), Value(i == 3 ? 33 : i)) << i;
    EXPECT_EQ(reserved.size(), 40u);
}
