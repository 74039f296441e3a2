// A run opens on its level's map section and skin, five of each cycling with the level, and the
// completion sequence goes on from there; a restart puts the old sections away.
#include <string>
#include <vector>

#include "gameplay/battle_world.h"

namespace {

// Runs a GamePlayManager over five map sections and follows which section each holder shows, and
// which skin the character wears, as levels open, complete and restart. Both come from the level
// modulo five: level 7 opens on Map2 and level 8 wears B3. Completions then move through the
// sections in order and skip Map0 on wrapping. StartAtLevel may be called before the character
// exists, but Skin needs it, so StartPlaying comes first there.
class LevelStart : public BattleWorld {
  protected:
    void SetUp() override {
        BattleWorld::SetUp();
        // Adds Map3 and Map4 to the base's three sections, before the list is handed to the
        // manager.
        for (int i = 3; i < 5; ++i)
            maps.push_back(std::make_shared<Prefab>("Map" + std::to_string(i),
                                                    [](GameObject& root) { root.AddComponent<Map>(); }));
        GameObject* obj = Inactive("GamePlayManager");
        gm = obj->AddComponent<GamePlayManager>();
        gm->playerTemplate = player;
        gm->map = maps;
        current = GameObject::Create("BgCurrent");
        next = GameObject::Create("BgNext");
        next->transform().position({0, 11, 0});
        gm->bgCurrent = &current->transform();
        gm->bgNext = &next->transform();
        gm->offSetMap = {0, 11, 0};
        obj->SetActive(true);
    }
    static std::string Shown(Transform* holder) {
        // A holder should have exactly one section; otherwise the count takes the name's place, so
        // a failed comparison shows "holds 0" or "holds 2".
        if (holder->childCount() != 1) return "holds " + std::to_string(holder->childCount());
        std::string name = holder->GetChild(0)->gameObject().name();
        return name.substr(0, name.find('('));
    }
    // The sections seen: the first, then one per completion.
    std::vector<std::string> Cycle(int completions) {
        std::vector<std::string> seen{Shown(gm->bgCurrent.get())};
        for (int i = 0; i < completions; ++i) {
            EventDispatcher::Instance()->PostEvent<EventID::OnCompleteLevel>(std::nullopt);
            // Sees the whole sequence through, so that the next completion is not posted into a
            // running one.
            engine().StepSeconds(3.1);
            seen.push_back(Shown(gm->bgCurrent.get()));
        }
        return seen;
    }
    std::string Skin() const {
        return gm->_playerClone->gameObject().GetComponentInChildren<SkeletonAnimation>()->skinName();
    }
    void StartPlaying() {
        EventDispatcher::Instance()->PostEvent<EventID::OnStartGame>();
        engine().Step();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(gm->_playerClone);
    }

    GamePlayManager* gm = nullptr;
    GameObject *current = nullptr, *next = nullptr;
};

TEST_F(LevelStart, EachLevelOpensOnItsSectionAndTheCycleGoesOnFromThere) {
    struct Case {
        int level;
        std::vector<std::string> seen;
    };
    // Level 7 traced: 7 % 5 = 2 opens Map2, then come Map3 and Map4, and the wrap goes to Map1.
    // Map0 appears only when the level itself opens on it.
    const std::vector<Case> cases{
        {0, {"Map0", "Map1", "Map2", "Map3", "Map4", "Map1"}},
        {3, {"Map3", "Map4", "Map1", "Map2", "Map3", "Map4"}},
        {4, {"Map4", "Map1", "Map2", "Map3", "Map4", "Map1"}}, // after the last, as when the cycle wraps
        {7, {"Map2", "Map3", "Map4", "Map1", "Map2", "Map3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // One manager serves all the cases, so each start must also remove the sections the
        // previous case left in the holders.
        gm->StartAtLevel(c.level);
        EXPECT_EQ(Cycle(5), c.seen);
        EXPECT_EQ(gm->bgCurrent->position().y, 0);
        EXPECT_EQ(gm->bgNext->position().y, 11);
    }
}

TEST_F(LevelStart, TheCharacterWearsItsLevelsSkinAndCountsOnFromIt) {
    // Set before there is a character: the level's skin has to be kept until the character is
    // made.
    gm->StartAtLevel(8);
    StartPlaying();
    EXPECT_EQ(Skin(), "B3");
    EventDispatcher::Instance()->PostEvent<EventID::OnChangeSkin>(1);
    EXPECT_EQ(Skin(), "B4");
    // The value counts from the level's skin, not from the one worn: (3 + 2) % 5 = 0 gives B0,
    // whereas counting from B4 would give B1.
    EventDispatcher::Instance()->PostEvent<EventID::OnChangeSkin>(2); // past the last skin: round again
    EXPECT_EQ(Skin(), "B0");
}

TEST_F(LevelStart, ARestartPutsThePlayedSectionsAwayAndStartsAgainOnItsOwn) {
    gm->StartAtLevel(1);
    StartPlaying();
    // Two completions lead from Map1 to Map3, and the skin change below from B1 to B3, so the
    // second start has both to undo.
    Cycle(2);
    EventDispatcher::Instance()->PostEvent<EventID::OnChangeSkin>(2);
    ASSERT_EQ(Skin(), "B3");

    gm->StartAtLevel(1);
    EXPECT_EQ(Shown(gm->bgCurrent.get()), "Map1");
    EXPECT_EQ(Shown(gm->bgNext.get()), "Map2");
    EXPECT_EQ(gm->bgCurrent->position().y, 0);
    EXPECT_EQ(gm->bgNext->position().y, 11);
    EXPECT_EQ(Skin(), "B1");
}

TEST_F(LevelStart, TheLevelToPlayIsThePickedOneElseTheFrontier) {
    struct Case {
        int saved, picked, played;
    };
    // A damaged save with a negative level plays the first.
    for (const Case& c : {Case{6, -1, 6}, Case{6, 2, 2}, Case{-4, -1, 0}, Case{0, -1, 0}}) {
        // A pick of -1 means that none was made, and the saved level counts; a pick of 2 wins over
        // a saved 6.
        DataManager::UserData()->level = c.saved;
        DataManager::selectedLevel = c.picked;
        EXPECT_EQ(GamePlayManager::LevelToPlay(), c.played) << c.saved << " " << c.picked;
    }
    // The pick is static and outlives the fixture's manager, so it is cleared for the tests that
    // follow.
    DataManager::selectedLevel = -1;
}

} // namespace

TEST_F(LevelStart, ARestartedRunOpensAgainOnItsLevelsSectionAndSkin) {
    // Asked for rather than fixed, so the expected section and skin follow whatever level the save
    // gives.
    const int level = GamePlayManager::LevelToPlay();
    const std::string section = "Map" + std::to_string(level % 5), skin = "B" + std::to_string(level % 5);
    StartPlaying();
    Cycle(2);
    EventDispatcher::Instance()->PostEvent<EventID::OnChangeSkin>(2);
    // Makes sure the run has really moved on; otherwise the checks after the restart would pass
    // even if it did nothing.
    ASSERT_NE(Shown(gm->bgCurrent.get()), section);
    ASSERT_NE(Skin(), skin);

    // Unlike the test above, nothing calls StartAtLevel here: the event alone must bring the
    // level's opening back.
    EventDispatcher::Instance()->PostEvent<EventID::OnRestartGame>();
    engine().Step();
    EXPECT_EQ(Shown(gm->bgCurrent.get()), section);
    EXPECT_EQ(Skin(), skin);
}
