// Vibration on a desktop: the gamepad rumbles briefly on a hit and longer on the death, only while
// the vibration switch is on, whatever the other switches say.
#include <vector>

#include "engine/input/RumbleRecorder.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/AssistSetting.h"
#include "game/ui/widgets/UIToggle.h"
#include "game/ui/widgets/UIVibrate.h"
#include "gameplay/battle_world.h"

namespace {

class Rumble : public BattleWorld {
  protected:
    // A switch as the settings build it, its stored state (if any) winning over `sceneOn`.
    template <class T> T* Switch(const char* name, bool sceneOn) {
        GameObject* obj = Inactive(name);
        auto* toggle = obj->AddComponent<Toggle>();
        toggle->SetIsOnWithoutNotify(sceneOn);
        auto* widget = obj->AddComponent<T>();
        widget->toggle = toggle;
        obj->SetActive(true);
        engine().Step();
        return widget;
    }

    // Two lives: a hit, then the death by a second meteorite.
    std::vector<float> RumblesOfAHitAndADeath() {
        recorder->Clear();
        RumbleRecorder rumbles;
        PlayerController* pc = SpawnPlayer(0);
        pc->_heart = 2;
        DropMeteor(0, 2.5f);
        engine().StepUntil([&] { return recorder->Ints(EventID::OnSetHeart) == std::vector<int>{1}; }, 300);
        DropMeteor(0, 2.5f);
        engine().StepUntil([&] { return pc->isDead; }, 300);
        EXPECT_TRUE(pc->isDead);
        std::vector<float> seconds;
        for (const auto& call : rumbles.calls) {
            EXPECT_GT(call.strength, 0);
            EXPECT_LE(call.strength, 1);
            seconds.push_back(call.seconds);
        }
        Destroy(&pc->gameObject());
        engine().Step();
        return seconds;
    }
};

const std::vector<float> kHitThenDeath{UIVibrate::kHitSeconds, UIVibrate::kDeathSeconds};

TEST_F(Rumble, AHitIsShortAndTheDeathLongWhileVibrationIsOn) {
    // Never switched: on.
    EXPECT_EQ(RumblesOfAHitAndADeath(), kHitThenDeath);
    ASSERT_GT(UIVibrate::kDeathSeconds, UIVibrate::kHitSeconds);
}

TEST_F(Rumble, NothingWhileVibrationIsStoredOff) {
    PlayerPrefs::SetInt(UIVibrate::kPrefKey, 0);
    EXPECT_TRUE(RumblesOfAHitAndADeath().empty());
}

// The newest switch (here the assist, on) says nothing about vibration: the vibration switch's own
// state decides, both ways.
TEST_F(Rumble, TheVibrationSwitchDecidesNotTheNewestSwitch) {
    auto* vibrate = Switch<UIVibrate>(UIVibrate::kPrefKey, true);
    Switch<UIToggle>(AssistSetting::kPrefKey, true);
    {
        RumbleRecorder rumbles;
        vibrate->isOn(false);
        EXPECT_TRUE(rumbles.calls.empty()) << "switching off does not buzz";
    }
    EXPECT_TRUE(RumblesOfAHitAndADeath().empty());

    Switch<UIToggle>(AssistSetting::kPrefKey, false);
    {
        RumbleRecorder rumbles;
        vibrate->isOn(true);
        ASSERT_EQ(rumbles.calls.size(), 1u) << "switching on buzzes once as a sample";
    }
    EXPECT_EQ(RumblesOfAHitAndADeath(), kHitThenDeath);
}

} // namespace
