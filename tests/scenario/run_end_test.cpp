// How a run ends and starts again, played through the whole game: a run that reached a level
// target is won when its last life goes and pays its coins once; one that reached none is lost;
// every restart begins afresh with the countdown and counts one play; each result is saved.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/analytics/GameStatisticsManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/ObjectPool.h"
#include "game/data/SaveFile.h"
#include "game/data/SaveWriter.h"
#include "game/economy/CoinManager.h"
#include "game/gameplay/Enemy.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/PlayerController.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIMainScreen.h"
#include "scenario/flow_fixture.h"

namespace {

class RunEnd : public GameFlow {
  protected:
    // From a first launch into a run whose countdown is over.
    void StartRun() {
        Launch({}, false);
        ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
        PlayFromMenu();
    }
    UIInGame& Hud() const { return *Flow().inGameScreen; }
    UIGameOver& Result() const { return *Flow().gameOverScreen; }
    static UserData& User() { return *DataManager::UserData(); }
    static PlayerController* Character() {
        for (GameObject* obj : GameObject::FindGameObjectsWithTag("Player"))
            if (auto* pc = obj->GetComponent<PlayerController>()) return pc;
        return nullptr;
    }
    static int FallingMeteorites() {
        int n = 0;
        for (GameObject* obj : GameObject::FindGameObjectsWithTag("Meteorite"))
            n += obj->activeInHierarchy();
        return n;
    }
    // Reaches the run's first level target and waits out the completion sequence.
    void ReachFirstTarget() {
        User().totalExp(50);
        ASSERT_TRUE(StepUntil([this] { return Hud().levelCurrent == 1; }, 1));
        engine->StepSeconds(3.5);
    }
    // The last life goes after `seconds` of survival.
    void LoseLastLife(float seconds) {
        Hud().elapsedTime = seconds;
        EventDispatcher::Instance()->PostEvent<EventID::OnSetHeart>(0);
    }
    std::string SavePath() const { return SaveFile::FileNameToPath("GameData.gd"); }
    // True when the save file on disk says `check` once the background writer is done (it works
    // in real time, which the manual clock outruns) and the next frame has heard of it.
    bool Saved(const std::function<bool(const UserData&)>& check) {
        SaveWriter::Instance().Wait();
        engine->Step();
        try {
            GameData saved = SaveFile::ReadFile(SavePath());
            return saved.user && check(*saved.user);
        } catch (const std::exception&) {
            return false;
        }
    }
};

TEST_F(RunEnd, AWonRunEndsInCompleteAndPaysItsCoinsOnce) {
    StartRun();
    ReachFirstTarget();
    const int coins = CoinManager::totalCoin();
    std::vector<GameState> seen;
    Subscription watch = GameStateManager::OnStateChanged.Subscribe(StateDelegate(
        this, [&seen](GameState now, GameState, const GameStateData&) { seen.push_back(now); }));
    std::vector<float> scores;
    Subscription score = EventDispatcher::Instance()->Subscribe<EventID::OnSetScore>(
        this, [&scores](float s) { scores.push_back(s); });

    LoseLastLife(42);
    EXPECT_EQ(State(), GameState::WaitComplete);
    EXPECT_EQ(scores, std::vector<float>{42});
    EXPECT_EQ(GameStatisticsManager::goldEarn, 1000);
    // The win follows two seconds later, and nothing falls or hits in between.
    engine->StepSeconds(1.9);
    EXPECT_EQ(State(), GameState::WaitComplete);
    EXPECT_EQ(FallingMeteorites(), 0);
    ASSERT_TRUE(StepUntilState(GameState::Complete, 0.3));
    ASSERT_TRUE(StepUntil([this] { return Result().Status() == UIAnimStatus::IsShow; }, 2));
    engine->StepSeconds(2);
    EXPECT_EQ(State(), GameState::Complete);
    EXPECT_EQ(Result().txtCoin->text, "+1000");
    EXPECT_EQ(User().level, 1);
    EXPECT_EQ(User().TotalWin(), 1);
    EXPECT_TRUE(Saved([](const UserData& u) { return u.level == 1 && u.TotalWin() == 1; }));

    // Two taps on Next, the second before the screen has gone: 1000 coins, once.
    Button* next = Result().backOrNextButton.get();
    ASSERT_TRUE(ClickWhenReady([next] { return next; }));
    next->onClick.Invoke();
    ASSERT_TRUE(StepUntilState(GameState::Idle, 3));
    engine->StepSeconds(1);
    EXPECT_EQ(CoinManager::totalCoin(), coins + 1000);
    EXPECT_TRUE(Saved([coins](const UserData& u) { return u.totalCoin() == coins + 1000; }));
    for (GameState s : seen) {
        EXPECT_NE(s, GameState::WaitGameOver);
        EXPECT_NE(s, GameState::GameOver);
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Exception), 0);
}

TEST_F(RunEnd, ARunWithoutATargetIsLostAndItsResultIsSaved) {
    StartRun();
    ASSERT_FALSE(std::filesystem::exists(SavePath()));
    const int64_t plays = User().TotalPlay();
    LoseLastLife(12);
    EXPECT_EQ(State(), GameState::WaitGameOver);
    ASSERT_TRUE(StepUntilState(GameState::GameOver, 0.1));
    EXPECT_EQ(GameStatisticsManager::goldEarn, 0);
    EXPECT_EQ(User().level, 0);
    // The first run's result is on disk without waiting for a pause or the quit.
    EXPECT_TRUE(Saved([plays](const UserData& u) { return u.TotalPlay() == plays && u.LoseStreak() == 1; }));
    EXPECT_EQ(DataManager::SaveCount(), 1);
}

TEST_F(RunEnd, AWinWiredByHandKeepsTheLivingCharacterSafe) {
    StartRun();
    engine->StepSeconds(3);
    PlayerController* pc = Character();
    ASSERT_TRUE(pc);
    GameObject* levelObject = GameObject::Find("GamePlayManager");
    ASSERT_TRUE(levelObject);
    GamePlayManager* level = levelObject->GetComponent<GamePlayManager>();
    ASSERT_TRUE(level);
    level->WaitComplete();
    const int lives = pc->_heart;
    int hits = 0;
    Subscription counted =
        EventDispatcher::Instance()->Subscribe<EventID::OnSetHeart>(this, [&hits](int) { ++hits; });
    for (int frame = 0; frame < 150; ++frame) {
        engine->Step();
        ASSERT_EQ(FallingMeteorites(), 0);
    }
    // Even a meteorite dropped right onto the character takes no life now.
    ASSERT_FALSE(level->meteTemplates.empty());
    GameObject* mete = ObjectPool::Spawn(level->meteTemplates[0], level->meteSpawn.get());
    mete->transform().position(pc->transform().position() + Vector3{0, 0.5f, 0});
    engine->StepSeconds(3);
    EXPECT_EQ(State(), GameState::Complete);
    EXPECT_EQ(pc->_heart, lives);
    EXPECT_EQ(hits, 0);
}

TEST_F(RunEnd, ARestartBeginsAfreshWithTheCountdownAndCountsOnePlay) {
    StartRun();
    engine->StepSeconds(2);
    User().totalExp(29); // what the lost run had gathered
    LoseLastLife(20);
    ASSERT_TRUE(StepUntilState(GameState::GameOver, 0.1));
    const int64_t plays = User().TotalPlay();
    ASSERT_TRUE(ClickWhenReady([this] { return Result().restartButton.get(); }, 5));
    ASSERT_TRUE(StepUntilState(GameState::Play, 1));
    engine->Step();
    EXPECT_EQ(User().TotalPlay(), plays + 1);
    EXPECT_EQ(User().totalExp(), 0);
    EXPECT_EQ(Hud().exp->text, "0/50");
    EXPECT_EQ(Hud().levelCurrent, 0);
    EXPECT_EQ(Hud().elapsedTime, 0);
    EXPECT_GT(Hud().countDown, 3);
    EXPECT_TRUE(Hud().countDownTxt->gameObject().activeInHierarchy());

    // Nothing falls while it counts down, and it reads 3, 2, 1; then the clock runs.
    std::vector<std::string> shown;
    while (Hud().countDown >= 1) {
        engine->Step();
        EXPECT_EQ(FallingMeteorites(), 0);
        if (Hud().countDownTxt->gameObject().activeInHierarchy() &&
            (shown.empty() || shown.back() != Hud().countDownTxt->text))
            shown.push_back(Hud().countDownTxt->text);
        ASSERT_LT(Time::unscaledTime(), 600);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    ASSERT_TRUE(StepUntil([] { return FallingMeteorites() > 0; }, 2));
    EXPECT_GT(Hud().elapsedTime, 0);
    EXPECT_EQ(User().TotalPlay(), plays + 1);
    EXPECT_EQ(State(), GameState::Play);
}

} // namespace
