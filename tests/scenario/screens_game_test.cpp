// The screens as a player meets them: the menu over the room, a run's HUD, a lost run's result
// with its time, a restart that plays on, pause and home. Screenshots of each (at 9:16, 3:4 and
// 9:20) go to $STARFALL_SHOT_DIR when set, to look at.
#include <set>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "engine/world/RenderSystem.h"
#include "game/core/EventDispatcher.h"
#include "game/gameplay/Heart.h"
#include "game/screens/ScreenText.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIMainScreen.h"
#include "game/screens/UIPause.h"
#include "scenario/flow_fixture.h"

namespace {

struct Shape {
    const char* name;
    int width, height;
};

class Screens : public GameFlow {
  protected:
    void Start(const Shape& shape) {
        shape_ = shape;
        Launch([&](EngineOptions& o) {
            o.width = shape.width;
            o.height = shape.height;
        });
        ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
        StepFor(3);
    }
    void IntoRun() {
        PlayFromMenu(8);
        ASSERT_EQ(State(), GameState::Play);
    }
    // Saves the frame and checks that it is a drawn screen, not a blank one.
    void Shot(const std::string& what) { ExpectDrawnShot("screens_" + what + "_" + shape_.name); }

    Shape shape_{};
};

class ScreensAtEveryShape : public Screens, public ::testing::WithParamInterface<Shape> {};

TEST_P(ScreensAtEveryShape, MenuHudAndResultAreDrawn) {
    Start(GetParam());
    UIMainScreen* menu = Flow().mainScreen.get();
    EXPECT_EQ(menu->Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(menu->levelText->text, "Level 1");
    Shot("menu");

    IntoRun();
    StepFor(3);
    EXPECT_TRUE(Flow().inGameScreen->anim->gameObject().activeInHierarchy());
    Shot("hud");

    Flow().inGameScreen->elapsedTime = 75.5f;
    EventDispatcher::Instance()->PostEvent<EventID::OnSetHeart>(0);
    ASSERT_TRUE(StepUntilState(GameState::GameOver, 3));
    StepFor(4);
    UIGameOver* result = Flow().gameOverScreen.get();
    EXPECT_EQ(result->scoreTxt->text, "01:15.50");
    EXPECT_EQ(result->Status(), UIAnimStatus::IsShow);
    Shot("result");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreensAtEveryShape,
                         ::testing::Values(Shape{"9x16", 540, 960}, Shape{"3x4", 720, 960},
                                           Shape{"9x20", 432, 960}),
                         [](const auto& shape) { return std::string(shape.param.name); });

TEST_F(Screens, ALostRunShowsItsTimeRestartPlaysOnAndHomeLeadsBack) {
    Start(Shape{"9x16", 540, 960});
    IntoRun();
    // The character stands still under the falling meteorites until the last life goes.
    ASSERT_TRUE(StepUntilState(GameState::GameOver, 120));
    UIInGame* hud = Flow().inGameScreen.get();
    UIGameOver* result = Flow().gameOverScreen.get();
    const float survived = hud->score;
    EXPECT_GT(survived, 0);
    StepFor(1);
    EXPECT_EQ(result->scoreTxt->text, ScreenText::FormatTime(survived));

    ASSERT_TRUE(ClickWhenReady([result] { return result->restartButton.get(); }, 6));
    ASSERT_TRUE(StepUntilState(GameState::Play, 3));
    // A restarted run counts down like any other before its clock runs.
    ASSERT_TRUE(StepUntil([hud] { return hud->countDown < 1; }, 5));
    StepFor(2);
    EXPECT_EQ(State(), GameState::Play);
    EXPECT_GT(hud->elapsedTime, 1);
    EXPECT_LT(hud->elapsedTime, 3);
    for (auto& heart : hud->_heart)
        EXPECT_TRUE(heart->gameObject().activeInHierarchy());

    ASSERT_TRUE(Click(hud->pauseButton.get()));
    ASSERT_EQ(State(), GameState::Pause);
    StepFor(0.5);
    Shot("pause");
    UIPause* pause = Flow().pauseScreen.get();
    ASSERT_TRUE(ClickWhenReady([pause] { return pause->backButton.get(); }));
    ASSERT_TRUE(StepUntilState(GameState::Idle, 3));
    StepFor(2);
    EXPECT_EQ(Flow().mainScreen->Status(), UIAnimStatus::IsShow);
    EXPECT_FALSE(hud->anim->gameObject().activeInHierarchy());
}

} // namespace
