// Pictures of the screens a player meets: the main screen, the HUD during a run and the result
// screen, drawn offscreen. Set STARFALL_SHOT_DIR to keep them and look at them.
#include <set>
#include <string>

#include "engine/render/Png.h"
#include "engine/ui/Text.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core/EventDispatcher.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIMainScreen.h"
#include "scenario/flow_fixture.h"

namespace {

class ScreenShots : public GameFlow {
  protected:
    // Takes the frame and checks it is a drawn picture: many colours, light and dark.
    void Shoot(const std::string& name) {
        auto image = SaveShot(name);
        ASSERT_TRUE(image);
        std::set<int> colours;
        int light = 0, dark = 0;
        for (int y = 0; y < image->height; y += 3)
            for (int x = 0; x < image->width; x += 3) {
                auto p = image->At(x, y);
                colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
                const int sum = p.r + p.g + p.b;
                light += sum > 600;
                dark += sum < 150;
            }
        EXPECT_GT(colours.size(), 60u) << name;
        EXPECT_GT(light, 50) << name;
        EXPECT_GT(dark, 50) << name;
    }
};

TEST_F(ScreenShots, MainScreenHudAndResult) {
    // The built-in player keeps the character alive for the HUD's picture.
    game.autoplay = true;
    Launch([](EngineOptions& o) {
        o.seed = 5;
        o.hasSeed = true;
    });
    AutoPlayer::Install(*engine);
    AutoPlayer* player = GameObject::Find("AutoPlayer")->GetComponent<AutoPlayer>();
    player->lapsesPerSecond = 0;
    ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
    player->reactMin = player->reactMax = 2.5f; // the splash and the boot's loading notice go first
    engine->StepSeconds(2.4);
    Shoot("flow_main_screen.png");

    player->reactMin = 0.6f;
    player->reactMax = 1.0f;
    ASSERT_TRUE(StepUntilState(GameState::Play, 5));
    ASSERT_TRUE(StepUntil([this] { return Flow().inGameScreen->elapsedTime > 3; }, 15));
    Shoot("flow_hud.png");

    player->reactMin = player->reactMax = 30; // leaves the result screen alone
    Flow().inGameScreen->elapsedTime = 65.5f;
    EventDispatcher::Instance()->PostEvent<EventID::OnSetHeart>(0);
    ASSERT_TRUE(StepUntilState(GameState::GameOver, 0.1));
    engine->StepSeconds(4); // the restart button grows in after three seconds
    EXPECT_EQ(Flow().gameOverScreen->scoreTxt->text, "01:05.50");
    Shoot("flow_result.png");
}

} // namespace
