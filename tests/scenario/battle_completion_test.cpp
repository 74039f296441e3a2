// Level play: the character's creation, the meteorite routine, and the completion sequence with
// its map-section cycle, with real physics on the manual clock.
#include <string>

#include "engine/time/Time.h"
#include "gameplay/battle_world.h"

namespace {

// Wires a GamePlayManager by hand from the templates and section list of BattleWorld, then drives
// it with posted events and stepped time. OnStartGame begins a run, and OnCompleteLevel without a
// value asks for the completion sequence. Results are read from the pool's spawned copies, the two
// background holders and the posts kept by the recorder.
class BattleLevel : public BattleWorld {
  protected:
    void SetUp() override {
        BattleWorld::SetUp();
        // Kept inactive until every field is set, so that SetActive(true) below wakes a fully
        // wired component.
        GameObject* obj = Inactive("GamePlayManager");
        gm = obj->AddComponent<GamePlayManager>();
        gm->playerTemplate = player;
        // The null entry is a pick that drops nothing; a test that needs every pick to spawn
        // replaces the list.
        gm->meteTemplates = {meteor, nullptr};
        gm->buffTemplates = {heart};
        gm->map = maps;
        spawn = GameObject::Create("MeteSpawn");
        current = GameObject::Create("BgCurrent");
        next = GameObject::Create("BgNext");
        next->transform().position({0, 11, 0});
        gm->meteSpawn = &spawn->transform();
        gm->bgCurrent = &current->transform();
        gm->bgNext = &next->transform();
        gm->offSetMap = {0, 11, 0};
        obj->SetActive(true);
    }
    void Start() {
        EventDispatcher::Instance()->PostEvent<EventID::OnStartGame>();
        engine().Step();
    }
    // The name of the section the camera looks at.
    std::string Visible() const {
        Transform* holder = gm->bgCurrent.get();
        if (holder->childCount() == 0) return "";
        std::string name = holder->GetChild(0)->gameObject().name();
        // A copy's name has a suffix from '(' on, cut here to leave "Map1". Without a '(' find
        // returns npos and the whole name stays.
        return name.substr(0, name.find('('));
    }
    void CompleteLevel() {
        EventDispatcher::Instance()->PostEvent<EventID::OnCompleteLevel>(std::nullopt);
        // Long enough for the sequence to put the holders back at y 0 and 11.
        engine().StepSeconds(3.1);
    }

    GamePlayManager* gm = nullptr;
    GameObject *spawn = nullptr, *current = nullptr, *next = nullptr;
};

TEST_F(BattleLevel, DropZoneFollowsTheScreen) {
    // An exact comparison works because 2.63671875 is 675/256, which a float holds without
    // rounding.
    EXPECT_EQ(gm->rangeDrop, 2.63671875f);
}

TEST_F(BattleLevel, StartNeedsTheTutorialDoneAndHappensOnce) {
    DataManager::UserData()->TotalTimePlay(1);
    Start();
    // Outlasts the one-second wait before a first meteorite, so an empty sky means the run never
    // began.
    engine().StepSeconds(2);
    EXPECT_FALSE(gm->_playerClone);
    EXPECT_FALSE(gm->isGameBegun);
    EXPECT_EQ(ActiveMeteors(), 0);

    DataManager::UserData()->TotalTimePlay(2);
    Start();
    ASSERT_TRUE(gm->_playerClone);
    PlayerController* first = gm->_playerClone.get();
    Start();
    EXPECT_EQ(gm->_playerClone.get(), first);
    // The unchanged pointer alone would not reveal a second character left under the manager,
    // hence the count.
    EXPECT_EQ(gm->gameObject().GetComponentsInChildren<PlayerController>().size(), 1u);
}

TEST_F(BattleLevel, MeteoritesFallInsideTheDropZoneUntilGameOver) {
    Start();
    engine().StepSeconds(0.9);
    EXPECT_EQ(ActiveMeteors(), 0); // the first one waits a second
    int seen = 0;
    for (int frame = 0; frame < 300; ++frame) {
        engine().Step();
        for (GameObject* m : ObjectPool::GetSpawned(meteor)) {
            EXPECT_LE(std::abs(m->transform().position().x), gm->rangeDrop);
            EXPECT_EQ(m->transform().parent(), &spawn->transform());
            EXPECT_FLOAT_EQ(m->transform().localScale().x, 0.5f);
        }
        // Keeps the largest number in play at one moment, so the check below asks for two at once,
        // not two in total.
        seen = std::max(seen, ActiveMeteors());
    }
    EXPECT_GE(seen, 2);

    GameStateManager::GameOver();
    engine().Step();
    EventDispatcher::Instance()->PostEvent<EventID::OnDestroyMete>();
    // Longer than the wait between drops, so a routine still running after the game over would
    // show itself.
    engine().StepSeconds(2);
    EXPECT_EQ(ActiveMeteors(), 0);
}

TEST_F(BattleLevel, NothingSpawnsDuringTheCompletionAndSpawningResumesASecondLater) {
    gm->meteTemplates = {meteor}; // every pick spawns, so the first one shows when it is due
    Start();
    engine().StepSeconds(3);
    ASSERT_GT(ActiveMeteors(), 0);
    PlayerController* pc = gm->_playerClone.get();
    // Moved off the middle so that the return to x 0 can be seen.
    pc->transform().position({1.5f, 0, 0});

    EventDispatcher::Instance()->PostEvent<EventID::OnCompleteLevel>(std::nullopt);
    engine().Step();
    EXPECT_EQ(ActiveMeteors(), 0);
    EXPECT_TRUE(gm->isComplete);
    EXPECT_EQ(pc->transform().position().x, 0);

    const double begun = Time::time();
    // By 3.95 s the sequence is over and its flag is down, yet the sky is still empty; 0.15 s
    // later, at about 4.1 s, the first meteorite has dropped.
    engine().StepUntil([&] { return Time::time() - begun >= 3.95; });
    EXPECT_EQ(ActiveMeteors(), 0);
    EXPECT_FALSE(gm->isComplete);
    engine().StepSeconds(0.15);
    EXPECT_GE(ActiveMeteors(), 1);

    // Our own flagged posts bracket the sequence and start nothing.
    std::vector<bool> flags;
    for (auto& p : recorder->posts)
        if (p.id == EventID::OnCompleteLevel && p.param.has_value())
            flags.push_back(std::any_cast<bool>(p.param));
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
}

TEST_F(BattleLevel, SectionsCycleSkippingTheFirst) {
    Start();
    std::vector<std::string> shown{Visible()};
    for (int i = 0; i < 4; ++i) {
        CompleteLevel();
        shown.push_back(Visible());
        EXPECT_EQ(gm->bgCurrent->position().y, 0);
        EXPECT_EQ(gm->bgNext->position().y, 11);
        // One waiting section after every cycle shows that the played ones do not pile up.
        EXPECT_EQ(gm->bgNext->childCount(), 1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Map0", "Map1", "Map2", "Map1", "Map2"}));
}

TEST_F(BattleLevel, HeartRequestDropsOneHeart) {
    // No run has been started: a heart drops on request alone. Its height is read before any step,
    // while it is still where it appeared.
    EventDispatcher::Instance()->PostEvent<EventID::OnSpawnBuff>();
    ASSERT_EQ(ObjectPool::CountSpawned(heart), 1);
    GameObject* h = ObjectPool::GetSpawned(heart)[0];
    EXPECT_FLOAT_EQ(h->transform().position().y, GamePlayManager::SpawnHeight);
    EXPECT_FLOAT_EQ(h->transform().localScale().x, 0.7f);
    EXPECT_LE(std::abs(h->transform().position().x), gm->rangeDrop);
}

} // namespace
