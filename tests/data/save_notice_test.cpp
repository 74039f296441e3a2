// The whole game over a data folder whose save file cannot be opened: the player is told why,
// once, when the main screen is up and not over the splash, and the file is left alone.
#include <filesystem>
#include <fstream>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/SaveNotice.h"
#include "game/screens/UIMainScreen.h"
#include "game/ui/toast/PopupMes.h"
#include "scenario/flow_fixture.h"

namespace fs = std::filesystem;

TEST_F(GameFlow, ASaveThatCannotBeOpenedIsExplainedOnceTheMenuIsUp) {
    const std::string save = dir.path() + "/GameData.gd";
    fs::create_directory(save);
    std::ofstream(save + "/mine.txt") << "mine";
    Launch({}, false);

    bool overSplash = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            UIAnimation* splash = Flow().splashScreen.get();
            if (PopupMes::Status() != UIAnimStatus::IsHide && splash &&
                splash->gameObject().activeInHierarchy())
                overSplash = true;
            return PopupMes::Status() == UIAnimStatus::IsShow;
        },
        10));
    EXPECT_FALSE(overSplash);
    EXPECT_EQ(State(), GameState::Idle);
    EXPECT_EQ(Flow().mainScreen->Status(), UIAnimStatus::IsShow);
    PopupMes* popup = PopupMes::instance.get();
    EXPECT_EQ(popup->title->text, "Progress will not be saved");
    EXPECT_NE(popup->message->text.find("a folder or a broken link"), std::string::npos)
        << popup->message->text;
    EXPECT_NE(popup->message->text.find(save), std::string::npos) << popup->message->text;
    EXPECT_FALSE(popup->cancelButton->gameObject().activeSelf());

    popup->confirmButton->Press();
    ASSERT_TRUE(StepUntil([] { return PopupMes::Status() == UIAnimStatus::IsHide; }, 3));
    EXPECT_FALSE(StepUntil([] { return PopupMes::Status() != UIAnimStatus::IsHide; }, 3)); // said once
    EXPECT_TRUE(fs::is_directory(save));
    EXPECT_TRUE(fs::exists(save + "/mine.txt"));
}
