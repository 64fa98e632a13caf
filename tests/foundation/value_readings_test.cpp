/*
 * Checks the integer, double and bool readings of a Value, including string parsing and no reading
 * at all for null, arrays and dictionaries, plus int64 clamping, Dictionary order on replace, and
 * independent copies.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/foundation/value.h"

using vlm::foundation::Array;
using vlm::foundation::Dictionary;
using vlm::foundation::Value;

// Each optional is the reading expected from value; nullopt demands no reading at all.
struct ReadingCase {
    Value value;
    std::optional<std::int64_t> integer;
    std::optional<double> dbl;
    std::optional<bool> boolean;
};

class Readings : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(Readings, MatchThePlatformConversions) {
    const auto& c = GetParam();
    EXPECT_EQ(c.value.integerReading(), c.integer);
    EXPECT_EQ(c.value.doubleReading(), c.dbl);
    EXPECT_EQ(c.value.boolReading(), c.boolean);
}

// Traced rows: 16.9 and -16.9 truncate toward zero to 16 and -16; "  -42abc" must read -42 yet
// false as a bool; ".5e1x" reads 0 as an integer but 5.0 as a double; "yes" and "True" read true
// while reading 0 as numbers.
INSTANTIATE_TEST_SUITE_P(
    Values, Readings,
    ::testing::Values(
        ReadingCase{Value(16), 16, 16.0, true}, ReadingCase{Value(16.9), 16, 16.9, true},
        ReadingCase{Value(-16.9), -16, -16.9, true}, ReadingCase{Value(0), 0, 0.0, false},
        ReadingCase{Value(true), 1, 1.0, true}, ReadingCase{Value(false), 0, 0.0, false},
        ReadingCase{Value("16"), 16, 16.0, true}, ReadingCase{Value("  -42abc"), -42, -42.0, false},
        ReadingCase{Value("+7"), 7, 7.0, false}, ReadingCase{Value("abc"), 0, 0.0, false},
        ReadingCase{Value(""), 0, 0.0, false}, ReadingCase{Value("45.5"), 45, 45.5, true},
        ReadingCase{Value(".5e1x"), 0, 5.0, false}, ReadingCase{Value("yes"), 0, 0.0, true},
        ReadingCase{Value("True"), 0, 0.0, true}, ReadingCase{Value("  007"), 7, 7.0, true},
        ReadingCase{Value("000"), 0, 0.0, false}, ReadingCase{Value("no"), 0, 0.0, false},
        ReadingCase{Value("inf"), 0, 0.0, false}, ReadingCase{Value("0x1A"), 0, 0.0, false},
        ReadingCase{Value(), std::nullopt, std::nullopt, std::nullopt},
        ReadingCase{Value(Array{Value(1)}), std::nullopt, std::nullopt, std::nullopt},
        ReadingCase{Value(Dictionary{{"a", 1}}), std::nullopt, std::nullopt, std::nullopt}));

// Readings saturate rather than wrap: twenty nines give the int64 maximum, their negative the
// minimum, 1e300 the maximum, and NaN reads 0.
TEST(ValueReadings, ClampHugeAndNonFiniteNumbers) {
    EXPECT_EQ(Value("99999999999999999999").integerReading(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Value("-99999999999999999999").integerReading(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Value(1e300).integerReading(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).integerReading(), 0);
}

// Setting "b" a second time updates it to 3 but keeps it ahead of "a".
TEST(Dictionary, KeepsInsertionOrderAndReplacesInPlace) {
    Dictionary d;
    d.set("b", 1);
    d.set("a", 2);
    d.set("b", 3);
    std::vector<std::string> keys;
    for (auto& [k, v] : d) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(d.find("b")->asInt(), 3);
}

TEST(Value, CopiesDoNotShareWrites) {
    Value a(Dictionary{{"k", 1}});
    Value b = a;
    b.mutableDict().set("k", 2);
    EXPECT_EQ(a["k"].asInt(), 1);
    EXPECT_EQ(b["k"].asInt(), 2);
}
