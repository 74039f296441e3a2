// The assist setting and the feel of a hit, with real physics on the manual clock: the longer gap
// between meteorites, the safe second after a hit, the blink and the camera shake.
#include <algorithm>
#include <numeric>
#include <set>

#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "game/gameplay/AssistSetting.h"
#include "game/gameplay/CameraShaker.h"
#include "gameplay/battle_world.h"

namespace {

class Assist : public BattleWorld {
  protected:
    static void SetAssist(bool on) { PlayerPrefs::SetInt(AssistSetting::kPrefKey, on ? 1 : 0); }

    GamePlayManager* StartLevel() {
        GameObject* obj = Inactive("GamePlayManager");
        auto* gm = obj->AddComponent<GamePlayManager>();
        gm->playerTemplate = player;
        gm->meteTemplates = {meteor};
        gm->map = maps;
        for (const char* name : {"MeteSpawn", "BgCurrent", "BgNext"})
            GameObject::Create(name);
        gm->meteSpawn = &GameObject::Find("MeteSpawn")->transform();
        gm->bgCurrent = &GameObject::Find("BgCurrent")->transform();
        gm->bgNext = &GameObject::Find("BgNext")->transform();
        obj->SetActive(true);
        EventDispatcher::Instance()->PostEvent<EventID::OnStartGame>();
        engine().Step();
        // Far from the drop zone's middle would still be inside it; the lives do not matter here.
        gm->_playerClone->maxHeart = 1000;
        gm->_playerClone->_heart = 1000;
        return gm;
    }

    // The gaps between spawns over `seconds` of play: a meteorite newly at the spawn height at the
    // end of a frame was dropped in that frame.
    std::vector<double> SpawnGaps(double seconds) {
        std::vector<double> at;
        std::set<GameObject*> waiting, last; // at the spawn height: frames without a physics step
        const double end = Time::time() + seconds;
        while (Time::time() < end) {
            engine().Step();
            waiting.clear();
            for (GameObject* m : ObjectPool::GetSpawned(meteor)) {
                if (m->transform().position().y != GamePlayManager::SpawnHeight) continue;
                waiting.insert(m);
                if (!last.count(m)) at.push_back(Time::time());
            }
            std::swap(waiting, last);
        }
        std::vector<double> gaps;
        for (size_t i = 1; i < at.size(); ++i)
            gaps.push_back(at[i] - at[i - 1]);
        return gaps;
    }
};

double Mean(const std::vector<double>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

TEST_F(Assist, IsOffUntilThePlayerTurnsItOn) {
    EXPECT_FALSE(AssistSetting::IsOn());
    SetAssist(true);
    EXPECT_TRUE(AssistSetting::IsOn());
}

TEST_F(Assist, StretchesTheGapBetweenMeteoritesByHalf) {
    Random::InitState(3);
    StartLevel();
    engine().StepSeconds(1.5);
    const double frame = 1.0 / 60;
    const std::vector<double> normal = SpawnGaps(60);
    SetAssist(true);
    SpawnGaps(1); // the gap running when it was switched on
    const std::vector<double> assisted = SpawnGaps(60);
    ASSERT_GT(normal.size(), 150u);
    ASSERT_GT(assisted.size(), 100u);

    // Uniform gaps of 0.1 to 0.5 s, and 1.5 times that with the assist; a wait ends on a frame.
    EXPECT_GE(*std::min_element(normal.begin(), normal.end()), 0.1 - 1e-6);
    EXPECT_LE(*std::max_element(normal.begin(), normal.end()), 0.5 + 2 * frame);
    EXPECT_GE(*std::min_element(assisted.begin(), assisted.end()), 0.15 - 1e-6);
    EXPECT_LE(*std::max_element(assisted.begin(), assisted.end()), 0.75 + 2 * frame);
    EXPECT_NEAR(Mean(assisted) / Mean(normal), 1.5, 0.12);
}

TEST_F(Assist, GivesASafeSecondAfterAHitOnlyWhenOn) {
    struct Case {
        bool assist;
        std::vector<int>
            lives; // OnSetHeart posts of a hit, a second meteorite 0.4 s later, a third 1.3 s later
    };
    for (const Case& c : {Case{false, {2, 1, 0}}, Case{true, {2, 1}}}) {
        SCOPED_TRACE(c.assist ? "assist on" : "assist off");
        SetAssist(c.assist);
        recorder->Clear();
        PlayerController* pc = SpawnPlayer(0);
        DropMeteor(0, 2.5f);
        engine().StepUntil([&] { return !recorder->Ints(EventID::OnSetHeart).empty(); }, 300);
        ASSERT_EQ(recorder->Ints(EventID::OnSetHeart), std::vector<int>{2});
        EXPECT_EQ(pc->InvulnerableTime() > 0, c.assist);

        engine().StepSeconds(0.2);
        Enemy* during = DropMeteor(0, 2.5f);
        engine().StepSeconds(0.5);
        EXPECT_FALSE(during->gameObject().activeSelf()); // it touched the character either way

        engine().StepSeconds(0.6); // the safe second is over
        EXPECT_EQ(pc->InvulnerableTime(), 0);
        DropMeteor(0, 2.5f);
        engine().StepSeconds(0.8);
        EXPECT_EQ(recorder->Ints(EventID::OnSetHeart), c.lives);
        Destroy(&pc->gameObject());
        engine().Step();
    }
}

TEST_F(Assist, AHitBlinksAndShakesTheCamera) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->transform().position({0, 4, -10});
    auto* shaker = camera->AddComponent<CameraShaker>();
    for (bool assist : {false, true}) {
        SCOPED_TRACE(assist ? "assist on" : "assist off");
        SetAssist(assist);
        recorder->Clear();
        PlayerController* pc = SpawnPlayer(0);
        auto* skeleton = pc->gameObject().GetComponentInChildren<SkeletonAnimation>();
        DropMeteor(0, 2.5f);
        engine().StepUntil([&] { return !recorder->Ints(EventID::OnSetHeart).empty(); }, 300);
        EXPECT_GT(shaker->remainingShakeTime, 0);
        EXPECT_TRUE(pc->IsBlinking());

        // The character dims and comes back in turn while it blinks, and ends fully drawn.
        bool dimmed = false, lit = false;
        const double begun = Time::time();
        while (pc->IsBlinking() && Time::time() - begun < 2) {
            engine().Step();
            (skeleton->color.a < 1 ? dimmed : lit) = true;
        }
        const double blinked = Time::time() - begun;
        EXPECT_TRUE(dimmed);
        EXPECT_TRUE(lit);
        EXPECT_EQ(skeleton->color.a, 1);
        // With the assist it blinks for as long as it cannot be hit.
        if (assist)
            EXPECT_NEAR(blinked, AssistSetting::kInvulnerableSeconds, 0.05);
        else
            EXPECT_LT(blinked, 0.6);

        engine().StepSeconds(0.5);
        EXPECT_EQ(shaker->remainingShakeTime <= 0, true);
        EXPECT_EQ(camera->transform().localPosition(), shaker->originalPosition);
        Destroy(&pc->gameObject());
        engine().Step();
    }
}

TEST_F(Assist, ARestartEndsTheSafeSecondAndTheBlink) {
    SetAssist(true);
    PlayerController* pc = SpawnPlayer(0);
    auto* skeleton = pc->gameObject().GetComponentInChildren<SkeletonAnimation>();
    DropMeteor(0, 2.5f);
    engine().StepUntil([&] { return !recorder->Ints(EventID::OnSetHeart).empty(); }, 300);
    engine().StepFrames(4);
    ASSERT_GT(pc->InvulnerableTime(), 0);
    EventDispatcher::Instance()->PostEvent<EventID::OnRestartGame>();
    EXPECT_EQ(pc->InvulnerableTime(), 0);
    EXPECT_FALSE(pc->IsBlinking());
    EXPECT_EQ(skeleton->color.a, 1);
}

} // namespace
