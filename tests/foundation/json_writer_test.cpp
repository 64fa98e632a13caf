#include "platform/foundation/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/foundation/json.h"

using namespace vlm::foundation;

namespace {

std::string written(const Value& v) {
    std::string out;
    appendJson(out, v);
    return out;
}

}  // namespace

// The direct writer gives the JSON library's text, escapes and numbers included.
TEST(JsonWriter, WritesWhatTheLibraryWrites) {
    std::string controls;
    for (char c = 0; c < 0x20; ++c) controls += c;
    const Value cases[] = {
        Value(),
        Value(true),
        Value(std::int64_t{-9007199254740993}),
        Value(0.1),
        Value(-0.0),
        Value(1e300),
        Value(30.0),
        Value(std::numeric_limits<double>::quiet_NaN()),
        Value(controls + "\"quoted\" back\\slash \x7F end"),
        Value(std::string("long ascii run before an \xC3\xA9 and \xF0\x9F\x98\x80 and after, long enough")),
        Value(std::string("bad \xFF byte, \xE0\x80 overlong, \xED\xA0\x80 surrogate and a cut \xE2\x82")),
        Value(Array{}),
        Value(Dictionary{}),
        Value(Dictionary{{"a", Array{Value(1), Value(Dictionary{{"k\n", "v"}}), Value(Array{})}}, {"b", Value()}}),
    };
    for (const Value& v : cases) {
        std::string mine = written(v);
        EXPECT_EQ(mine, toJson(v));
        if (v.isString()) {
            EXPECT_TRUE(parseJson(mine)) << mine;
        }
    }
}

TEST(JsonWriter, DeepNestingNeedsNoRecursion) {
    Value v(1);
    for (int i = 0; i < 2000; ++i) v = Value(Array{v});
    std::string out = written(v);
    EXPECT_EQ(out, std::string(2000, '[') + "1" + std::string(2000, ']'));
}
