/*
 * Checks that Json::Read changes its target only when the field is present, of a suitable type and
 * in range, so a variable's initial value serves as its default.
 */
#include <gtest/gtest.h>

#include "engine/json/Json.h"

TEST(JsonRead, KeepsDefaultsForMissingMistypedAndOutOfRangeFields) {
    auto j = nlohmann::json::parse(R"({"a": 5, "b": "x", "c": 1e30, "d": -3, "e": 2.9, "f": true, "s": 7})");
    int a = 1, b = 1, c = 1, e = 1, missing = 4;
    unsigned d = 9;
    bool f = false;
    std::string s = "keep";
    Json::Read(j, "a", a);
    Json::Read(j, "b", b);
    Json::Read(j, "c", c);
    Json::Read(j, "d", d);
    Json::Read(j, "e", e);
    Json::Read(j, "f", f);
    Json::Read(j, "s", s);
    Json::Read(j, "zz", missing);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 1) << "1e30 does not fit an int";
    EXPECT_EQ(d, 9u) << "-3 does not fit an unsigned";
    // The fraction is cut off, not rounded: 2.9 becomes 2.
    EXPECT_EQ(e, 2);
    EXPECT_TRUE(f);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(missing, 4);
}
