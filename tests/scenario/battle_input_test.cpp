// The battle played as a person plays it: real platform events for the mouse on the on-screen
// move buttons and for the arrow keys, through the UI's event system, to the character.
#include "content/battle/BattleContent.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UISystem.h"
#include "engine/world/RenderSystem.h"
#include "game/data/DataManager.h"
#include "game/gameplay/ButtonMove.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/InputManager.h"
#include "game/gameplay/PlayerController.h"
#include "support/engine_fixture.h"

namespace {

TEST(BattleInput, MoveButtonsAndArrowKeysWalkTheCharacter) {
    TempDir dir;
    RegisterBattleContent();
    EngineOptions o = TestEngineOptions(dir.path());
    o.extraScene = "battle";
    Engine engine(o);
    SdlPlatform platform(true, o.width, o.height);
    engine.AddSystem(&platform);
    InstallPhysics(engine);
    InstallRendering(engine);
    InstallUI(engine);
    engine.Boot();
    engine.StepUntil([] { return GameObject::Find("GamePlayManager") != nullptr; }, 60);
    auto* gm = GameObject::Find("GamePlayManager")->GetComponent<GamePlayManager>();
    engine.StepUntil([&] { return gm->_playerClone.get() != nullptr; }, 60);
    ASSERT_TRUE(gm->_playerClone);
    PlayerController* pc = gm->_playerClone.get();
    InputManager* input = InputManager::instance.get();
    ASSERT_TRUE(input);
    pc->maxHeart = pc->_heart = 1000; // nothing may end the walk

    // The left button's middle, in window points (the canvas is at half its 1080 × 1920 design).
    const Vector2 leftButton{68, 960 - 68};
    ASSERT_TRUE(Input::InjectMouseMove(leftButton));
    ASSERT_TRUE(Input::InjectMouseButton(0, true, leftButton));
    engine.StepSeconds(0.3);
    EXPECT_TRUE(input->leftBtn->buttonPressed);
    EXPECT_FALSE(input->imageArowLeft->activeSelf());
    EXPECT_LT(pc->transform().position().x, -1.5f);
    EXPECT_EQ(pc->_player->localScale().x, -1);

    Input::InjectMouseButton(0, false, leftButton);
    engine.StepSeconds(0.1);
    EXPECT_FALSE(input->leftBtn->buttonPressed);
    EXPECT_TRUE(input->imageArowLeft->activeSelf());
    const float stopped = pc->transform().position().x;
    engine.StepSeconds(0.2);
    EXPECT_EQ(pc->transform().position().x, stopped);

    ASSERT_TRUE(Input::InjectKey(KeyCode::RightArrow, true));
    engine.StepSeconds(0.4);
    EXPECT_GT(pc->transform().position().x, stopped + 2);
    EXPECT_EQ(pc->_player->localScale().x, 1);
    Input::InjectKey(KeyCode::RightArrow, false);
    engine.Step();
    engine.RemoveSystem(&platform);
    DataManager::Unload();
}

} // namespace
