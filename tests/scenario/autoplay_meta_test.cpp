// The built-in player between runs: it spins the wheel, buys a room item and puts it to use, with
// the player's own clicks, and the report says what the save then holds.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "content/root/UiKit.h"
#include "engine/ui/Image.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/PlayReport.h"
#include "game/economy/UIPopupSkin.h"
#include "scenario/flow_fixture.h"

namespace {

class AutoplayMeta : public GameFlow {
  protected:
    static int InUse(const nlohmann::json& report, int category) {
        return report["itemsInUse"].at(static_cast<size_t>(category)).get<int>();
    }
};

TEST_F(AutoplayMeta, SpinsTheWheelBuysAnItemPutsItToUseAndReportsWhatTheSaveHolds) {
    InstallHouseAds();
    AutoPlayer& player = LaunchAutoplay(5);
    // Every result answered with the way home, so the menu comes between runs, and runs kept
    // short by an inattentive hand.
    player.restartChance = 0;
    player.lapsesPerSecond = 1.5f;
    ASSERT_TRUE(StepUntil([] { return DataManager::UserData() != nullptr; }, 5));
    // Coins for two first items, as a few won runs would bring.
    DataManager::UserData()->totalCoin(3200);

    const nlohmann::json before = engine->BuildReport();
    for (const char* key : {"itemsUnlocked", "itemsInUse", "spins", "giftsOpened"})
        ASSERT_TRUE(before.contains(key)) << key;
    ASSERT_EQ(before["itemsInUse"].size(), 8u);
    EXPECT_EQ(before["itemsUnlocked"].get<int>(), 0);
    EXPECT_EQ(before["spins"].get<int>(), 0);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(InUse(before, c), 0);

    int shopVisits = 0;
    GameState last = State();
    auto changedRoom = [] {
        const PlayReport::Room room = PlayReport::RoomNow();
        return std::count_if(room.itemsInUse.begin(), room.itemsInUse.end(), [](int i) { return i != 0; });
    };
    const bool done = StepUntil(
        [&] {
            if (State() != last) shopVisits += (last = State()) == GameState::InShop;
            const UserData* user = DataManager::UserData();
            return user && user->TotalSpinTime() >= 1 && changedRoom() >= 2 && State() == GameState::Play;
        },
        900);
    ASSERT_TRUE(done) << "spins " << DataManager::UserData()->TotalSpinTime() << ", items in use "
                      << changedRoom() << ", state " << GameStateName(State());
    EXPECT_GE(shopVisits, 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Exception), 0);

    // The report agrees with the catalogues and the player's record.
    const nlohmann::json report = engine->BuildReport();
    const PlayReport::Room room = PlayReport::RoomNow();
    EXPECT_GE(report["itemsUnlocked"].get<int>(), 2);
    EXPECT_EQ(report["itemsUnlocked"].get<int64_t>(), room.itemsUnlocked);
    EXPECT_EQ(report["spins"].get<int>(), DataManager::UserData()->TotalSpinTime());
    EXPECT_GE(report["giftsOpened"].get<int>(), 0);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(InUse(report, c), room.itemsInUse[static_cast<size_t>(c)]) << c;

    // ... and with the save file: a new launch from it shows the same room and the same counts.
    engine.reset();
    DataManager::Unload();
    game.autoplay = false;
    Launch({}, false);
    PlayReport::Install(*engine);
    ASSERT_TRUE(StepUntilState(GameState::Idle, 10));
    const nlohmann::json reloaded = engine->BuildReport();
    EXPECT_EQ(reloaded["itemsUnlocked"], report["itemsUnlocked"]);
    EXPECT_EQ(reloaded["itemsInUse"], report["itemsInUse"]);
    EXPECT_EQ(reloaded["spins"], report["spins"]);
    EXPECT_EQ(reloaded["giftsOpened"], report["giftsOpened"]);
}

TEST_F(AutoplayMeta, AgreesToTheConsentQuestionBeforeAnythingElse) {
    game.autoplay = true;
    InstallNoFillAds();
    Launch({}, false);
    AutoPlayer::Install(*engine);
    ASSERT_TRUE(StepUntilState(GameState::Idle, 10));
    // A consent question over the menu, as the consent popup puts it: a dim that takes every
    // pointer and the two answers by their names.
    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_TRUE(canvas);
    GameObject* popup = UiKit::Fill(canvas, "ConsentTest");
    UiKit::Solid(popup, "Dim", Color{0, 0, 0, 0.6f})->raycastTarget = true;
    int allowed = 0, denied = 0;
    Button* allow =
        UiKit::Pill(popup, "ConsentAllow", "green", UiKit::Center, {400, 150}, {-220, 0}, "", "Allow");
    Button* deny = UiKit::Pill(popup, "ConsentDeny", "grey", UiKit::Center, {400, 150}, {220, 0}, "", "Deny");
    allow->onClick.Add({allow, [&allowed, popup] {
                            ++allowed;
                            popup->SetActive(false);
                        }});
    deny->onClick.Add({deny, [&denied] { ++denied; }});

    ASSERT_TRUE(StepUntil([&] { return allowed > 0; }, 10));
    EXPECT_EQ(denied, 0);
    EXPECT_EQ(State(), GameState::Idle); // nothing under the question was pressed meanwhile
    EXPECT_TRUE(StepUntilState(GameState::Play, 10));
    EXPECT_EQ(allowed, 1);
}

} // namespace
