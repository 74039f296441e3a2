#include <gtest/gtest.h>

#include "game/core/GameOptions.h"
#include "support/engine_fixture.h"

// The game's flags belong to the engine run they were given for; a restart or the next test case
// starts from the defaults instead of inheriting the last --autoplay or --lang.
TEST(GameOptions, LastOnlyForTheEngineTheyWereSetFor) {
    TempDir dir;
    EXPECT_FALSE(CurrentGameOptions().autoplay);
    {
        Engine engine(TestEngineOptions(dir.path()));
        EXPECT_EQ(CurrentGameOptions().lang, "");
        SetGameOptions({.lang = "ja", .autoplay = true});
        EXPECT_EQ(CurrentGameOptions().lang, "ja");
        EXPECT_TRUE(CurrentGameOptions().autoplay);
    }
    EXPECT_FALSE(CurrentGameOptions().autoplay);
    Engine next(TestEngineOptions(dir.path()));
    EXPECT_EQ(CurrentGameOptions().lang, "");
    EXPECT_FALSE(CurrentGameOptions().autoplay);
}
