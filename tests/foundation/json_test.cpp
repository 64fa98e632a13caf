#include <gtest/gtest.h>

#include "platform/foundation/json.h"

using namespace vlm::foundation;

TEST(Json, RoundTripKeepsNumberKindsAndOrder) {
    Value v(Dictionary{{"i", 16}, {"d", 30.0}, {"b", true}, {"s", "x"}, {"n", Value()}, {"a", Array{Value(1), Value("2")}}});
    std::string text = toJson(v);
    EXPECT_EQ(text, R"({"i":16,"d":30.0,"b":true,"s":"x","n":null,"a":[1,"2"]})");
    auto back = parseJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
    EXPECT_TRUE((*back)["d"].isDouble());
    EXPECT_TRUE((*back)["i"].isInt());
}

TEST(Json, MalformedTextGivesNothing) {
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "nul", "{\"a\":1} trailing"}) EXPECT_FALSE(parseJson(bad)) << bad;
    EXPECT_TRUE(parseJson("[1]")->isArray());
    EXPECT_TRUE(parseJson("\"text\"")->isString());
}

TEST(Json, NonFiniteDoublesAndBadUtf8DoNotThrow) {
    EXPECT_EQ(toJson(Value(std::numeric_limits<double>::infinity())), "null");
    EXPECT_NO_THROW(toJson(Value(std::string("\xff\xfe"))));
}
