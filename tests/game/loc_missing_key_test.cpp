#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/ui/widgets/LocalizedOr.h"
#include "loc_fixture.h"

namespace {
class LocMissingKeyTest : public LocFixture {};

TEST_F(LocMissingKeyTest, AMissingKeyShowsTheFallbackAndIsLoggedOncePerLoad) {
    WriteLang("en-UK", {{"ui_main_play", "Play"}});
    WriteLang("de-DE", {{"ui_main_play", "Spielen"}});
    // Before any language is loaded the fallback is the intended text: nothing to report.
    LogCapture early;
    EXPECT_EQ(LocalizedOr("ui_main_shop", "Shop"), "Shop");
    AddManager();
    EXPECT_EQ(LocalizedOr("ui_main_shop", "Shop"), "Shop");
    EXPECT_EQ(early.Count("ui_main_shop"), 0);

    FirstFrame();
    LogCapture log;
    EXPECT_EQ(LocalizedOr("ui_main_play", "Play!"), "Play");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LocalizedOr("ui_main_shop", "Shop"), "Shop");
    EXPECT_EQ(LocalizedOr("ui_main_luckySpin", "Lucky Spin"), "Lucky Spin");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[LocalizationHelper] ui_main_shop not found en-UK"));
    EXPECT_EQ(log.Count("ui_main_shop not found"), 1);
    EXPECT_EQ(log.Count("ui_main_luckySpin not found"), 1);
    EXPECT_EQ(log.Count("ui_main_play"), 0);

    // A new language is a new chance for the gap to be noticed.
    LocalizedManager::SetLocalized("de-DE");
    EXPECT_EQ(LocalizedOr("ui_main_play", "Play"), "Spielen");
    EXPECT_EQ(LocalizedOr("ui_main_shop", "Shop"), "Shop");
    EXPECT_EQ(LocalizedOr("ui_main_shop", "Shop"), "Shop");
    EXPECT_EQ(log.Count("ui_main_shop not found de-DE"), 1);
}
} // namespace
