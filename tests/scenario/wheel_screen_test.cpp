// The lucky wheel in the whole game, played with the keyboard: from the main screen's button to a
// free spin, the reward popup and its claim, and back; with pictures of the wheel mid-spin and of
// the popup. Set STARFALL_SHOT_DIR to keep them and look at them.
#include <set>
#include <string>

#include "content/root/RootWheel.h"
#include "engine/render/Png.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/economy/LuckySpin.h"
#include "game/economy/RewardPopUp.h"
#include "game/screens/UIMainScreen.h"
#include "scenario/flow_fixture.h"

namespace {

class WheelScreen : public GameFlow {
  protected:
    void Shoot(const std::string& name) {
        auto image = SaveShot(name);
        ASSERT_TRUE(image);
        std::set<int> colours;
        int magenta = 0;
        for (int y = 0; y < image->height; y += 3)
            for (int x = 0; x < image->width; x += 3) {
                auto p = image->At(x, y);
                colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
                magenta += p.r > 240 && p.g < 16 && p.b > 240;
            }
        EXPECT_GT(colours.size(), 60u) << name;
        EXPECT_EQ(magenta, 0) << name << ": a missing picture";
    }
    static GameObject* Selected() {
        return EventSystem::Current() ? EventSystem::Current()->currentSelectedGameObject() : nullptr;
    }
    GameObject& Named(const std::string& name) {
        for (Button* b : Wheel()->gameObject().GetComponentsInChildren<Button>(true))
            if (b->gameObject().name() == name) return b->gameObject();
        ADD_FAILURE() << name;
        return Wheel()->gameObject();
    }
    // The wheel as the root scene builds it (built here while the scene still has its stand-in).
    LuckySpin* Wheel() {
        if (Flow().luckyWheelScreen && Flow().luckyWheelScreen->GetComponent<LuckySpin>())
            return Flow().luckyWheelScreen->GetComponent<LuckySpin>();
        UIAnimation* anim = RootScreens::BuildLuckyWheel(GameObject::Find("Canvas"));
        Flow().luckyWheelScreen = anim;
        return anim->GetComponent<LuckySpin>();
    }
};

TEST_F(WheelScreen, AFreeSpinPaysItsSlotOnceAndBackLeadsHome) {
    InstallNoFillAds();
    Launch();
    ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
    LuckySpin* spin = Wheel();
    StepFor(2.5); // the splash and the loading notice
    Transform* button = UIMainScreen::instance->transform().Find("SpinButton");
    ASSERT_TRUE(button);
    ASSERT_TRUE(ClickWhenReady([button] { return button->gameObject().GetComponent<Button>(); }));
    ASSERT_TRUE(StepUntilState(GameState::LuckySpin, 1));
    ASSERT_TRUE(StepUntil([spin] { return spin->anim->Status() == UIAnimStatus::IsShow; }, 2));
    EXPECT_EQ(spin->timerTxt->text, "Spin Now");

    // The arrows reach every button from the default one, Back.
    GameObject* back = &Named("BackButton");
    ASSERT_TRUE(StepUntil([back] { return Selected() == back; }, 2));
    std::set<GameObject*> reached{Selected()};
    std::vector<GameObject*> todo{Selected()};
    while (!todo.empty()) {
        GameObject* from = todo.back();
        todo.pop_back();
        for (MoveDirection d :
             {MoveDirection::Up, MoveDirection::Down, MoveDirection::Left, MoveDirection::Right}) {
            EventSystem::Current()->SetSelectedGameObject(from, true);
            EventSystem::Current()->Navigate(d);
            if (GameObject* to = Selected(); to && reached.insert(to).second) todo.push_back(to);
        }
    }
    for (Button* b : spin->gameObject().GetComponentsInChildren<Button>(false))
        EXPECT_TRUE(reached.count(&b->gameObject())) << b->gameObject().name();
    EXPECT_EQ(reached.size(), 6u);

    const int coins = DataManager::UserData()->totalCoin();
    EventSystem::Current()->SetSelectedGameObject(&Named("FreeSpinButton"), true);
    Key(KeyCode::Return);
    ASSERT_TRUE(spin->isSpinning);
    StepFor(3);
    Shoot("wheel_mid_spin.png");
    Key(KeyCode::Escape); // refused while it turns
    EXPECT_EQ(State(), GameState::LuckySpin);

    RewardPopUp* popup = RewardPopUp::instance.get();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(StepUntil([popup] { return popup->anim->Status() == UIAnimStatus::IsShow; }, 15));
    const int won = spin->currentReward.rewardAmount;
    EXPECT_EQ(popup->rewardTxtValue->text, std::to_string(won));
    EXPECT_EQ(DataManager::UserData()->TotalSpinTime(), 1);
    StepFor(0.3);
    Shoot("wheel_reward_popup.png");
    Key(KeyCode::Return); // claim
    StepFor(0.5);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), coins + won);
    EXPECT_NE(popup->anim->Status(), UIAnimStatus::IsShow);
    EventSystem::Current()->SetSelectedGameObject(&Named("FreeSpinButton"), true);
    Key(KeyCode::Return); // the free spin is not ready again
    EXPECT_FALSE(spin->isSpinning);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), coins + won);

    StepFor(0.5);
    Key(KeyCode::Escape);
    ASSERT_TRUE(StepUntilState(GameState::Idle, 1));
    StepFor(0.5);
    EXPECT_NE(spin->anim->Status(), UIAnimStatus::IsShow);
    EXPECT_NE(DataManager::UserData()->TimeOnQuitSpinner().Ticks(), 0);
    EXPECT_EQ(log.CountLevel(LogLevel::Exception), 0);
}

} // namespace

namespace {

struct Shape {
    const char* name;
    int width, height;
};

class WheelShapes : public WheelScreen, public ::testing::WithParamInterface<Shape> {};

// Every button of the wheel is whole on screen and on top, on wide and tall screens alike.
TEST_P(WheelShapes, EveryButtonIsOnScreen) {
    const Shape shape = GetParam();
    Launch([shape](EngineOptions& o) {
        o.width = shape.width;
        o.height = shape.height;
    });
    ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
    LuckySpin* spin = Wheel();
    StepFor(2.5);
    DataManager::UserData()->TotalSpinTime(12);
    UIMainScreen::instance->Ins_BtnLuckySpinClick();
    ASSERT_TRUE(StepUntil([spin] { return spin->anim->Status() == UIAnimStatus::IsShow; }, 2));
    StepFor(0.5);
    Shoot(std::string("wheel_") + shape.name + ".png");
    const auto buttons = spin->gameObject().GetComponentsInChildren<Button>(false);
    EXPECT_EQ(buttons.size(), 6u); // free, advert, back and three boxes
    const float ratio = UISystem::Current().pixelRatio();
    for (Button* b : buttons) {
        const Rect box = RectTransformUtility::PixelRect(*b->gameObject().rectTransform());
        EXPECT_GE(box.x, 0) << b->gameObject().name();
        EXPECT_GE(box.y, 0) << b->gameObject().name();
        EXPECT_LE(box.x + box.width, shape.width * ratio + 0.5f) << b->gameObject().name();
        EXPECT_LE(box.y + box.height, shape.height * ratio + 0.5f) << b->gameObject().name();
    }
    // The reached boxes open from the bar: the first two pay, the third waits for 20 spins.
    for (int i = 0; i < 3; ++i) {
        const int before = DataManager::UserData()->totalCoin();
        Button* box = spin->giftBoxContents[static_cast<size_t>(i)]->GetComponent<Button>();
        ASSERT_TRUE(ClickWhenReady([box] { return box; }, 1) || i == 2);
        StepFor(0.6);
        RewardPopUp* popup = RewardPopUp::instance.get();
        if (i < 2) {
            ASSERT_EQ(popup->anim->Status(), UIAnimStatus::IsShow);
            if (i == 0) Shoot(std::string("wheel_gift_") + shape.name + ".png");
            Key(KeyCode::Escape); // back on the popup claims; it does not leave the wheel
            StepFor(0.5);
            EXPECT_EQ(State(), GameState::LuckySpin);
            EXPECT_EQ(DataManager::UserData()->totalCoin(),
                      before + spin->spinAsset.giftBoxRewards[static_cast<size_t>(i)].rewardAmount);
        } else {
            EXPECT_NE(popup->anim->Status(), UIAnimStatus::IsShow);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WheelShapes,
                         ::testing::Values(Shape{"portrait", 540, 960}, Shape{"wide", 720, 960},
                                           Shape{"tall", 432, 960}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
