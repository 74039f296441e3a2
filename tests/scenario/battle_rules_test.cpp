// Level play's fixed numbers and its answer to a restart, held by their values rather than by
// the constants that carry them: where things fall from, how fast the character walks, and that
// a restart plays on and waits for its countdown before anything falls.
#include "gameplay/battle_world.h"

namespace {

class BattleRules : public BattleWorld {
  protected:
    void SetUp() override {
        BattleWorld::SetUp();
        GameObject* obj = Inactive("GamePlayManager");
        gm = obj->AddComponent<GamePlayManager>();
        gm->playerTemplate = player;
        gm->meteTemplates = {meteor};
        gm->buffTemplates = {heart};
        gm->map = maps;
        gm->meteSpawn = &GameObject::Create("MeteSpawn")->transform();
        gm->bgCurrent = &GameObject::Create("BgCurrent")->transform();
        gm->bgNext = &GameObject::Create("BgNext")->transform();
        obj->SetActive(true);
    }
    void StartGame() {
        EventDispatcher::Instance()->PostEvent<EventID::OnStartGame>();
        engine().Step();
    }

    GamePlayManager* gm = nullptr;
};

TEST_F(BattleRules, MeteoritesAndHeartsAppearNineUnitsUp) {
    StartGame();
    std::set<GameObject*> seen;
    int checked = 0;
    for (int frame = 0; frame < 180; ++frame) {
        engine().Step();
        // A copy is placed where it appears and moves only from the next physics step on.
        for (GameObject* m : ObjectPool::GetSpawned(meteor))
            if (seen.insert(m).second) {
                EXPECT_FLOAT_EQ(m->transform().position().y, 9.0f);
                ++checked;
            }
    }
    EXPECT_GE(checked, 2);
    EventDispatcher::Instance()->PostEvent<EventID::OnSpawnBuff>();
    ASSERT_EQ(ObjectPool::CountSpawned(heart), 1);
    EXPECT_FLOAT_EQ(ObjectPool::GetSpawned(heart)[0]->transform().position().y, 9.0f);
}

TEST_F(BattleRules, TheCharacterWalksSevenAndAHalfUnitsASecond) {
    PlayerController* pc = SpawnPlayer(0);
    engine().Step();
    for (auto [direction, vx] : {std::pair{1, -7.5f}, std::pair{2, 7.5f}, std::pair{0, 0.0f}}) {
        EventDispatcher::Instance()->PostEvent<EventID::OnClickButtonMove>(direction);
        EXPECT_FLOAT_EQ(pc->m_rb->velocity().x, vx) << "direction " << direction;
    }
    // And it covers that ground: 0.2 s to the right from the middle.
    EventDispatcher::Instance()->PostEvent<EventID::OnClickButtonMove>(2);
    engine().StepSeconds(0.2);
    EXPECT_NEAR(pc->transform().position().x, 1.5f, 0.2f);
}

TEST_F(BattleRules, ARestartPlaysOnAndFallsOnlyAfterItsCountdown) {
    StartGame();
    engine().StepSeconds(2);
    GameStateManager::GameOver();
    EventDispatcher::Instance()->PostEvent<EventID::OnDestroyMete>();
    engine().StepSeconds(1);
    ASSERT_EQ(ActiveMeteors(), 0);

    GameStateManager::Restart();
    EventDispatcher::Instance()->PostEvent<EventID::OnRestartGame>();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_EQ(gm->gameObject().GetComponentsInChildren<PlayerController>().size(), 1u);
    // The HUD counts down and then says OnStartGame; until then nothing falls.
    engine().StepSeconds(4);
    EXPECT_EQ(ActiveMeteors(), 0);
    StartGame();
    engine().StepSeconds(1.6);
    EXPECT_GE(ActiveMeteors(), 1);
}

TEST_F(BattleRules, ARevivalPlaysOnAtOnce) {
    StartGame();
    engine().StepSeconds(2);
    GameStateManager::GameOver();
    engine().StepSeconds(1);
    GameStateManager::RebornContinue();
    EventDispatcher::Instance()->PostEvent<EventID::OnRestartGame>();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    engine().StepSeconds(1.6);
    EXPECT_GE(ActiveMeteors(), 1);
}

} // namespace
