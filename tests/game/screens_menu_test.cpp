// The main screen's buttons and tutorial hint, the HUD's level label, and the dreamers' bubbles.
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/CharacterBubbleController.h"
#include "game/screens/UIInfo.h"
#include "game/screens/UIMainScreen.h"
#include "screens_fixture.h"

namespace {

// Shows the main screen and builds the tutorial hint beside it. The game state is left alone, so a
// test that needs Idle sets it itself.
class Menu : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        main = RootScreens::BuildMainScreen(canvas);
        hint = RootScreens::BuildTutorialHint(canvas, main);
        Frames(1);
        main->Show();
        Step(0.5);
    }
    // The path is relative to the main screen and must lead to an object with a button, because
    // the result is used without a check.
    Button* Find(const char* path) {
        return main->transform().Find(path)->gameObject().GetComponent<Button>();
    }

    UIMainScreen* main = nullptr;
    UIAnimation* hint = nullptr;
};

TEST_F(Menu, ShowWritesTheLevelToPlay) {
    EXPECT_EQ(main->levelText->text, "Level 1");
    EXPECT_EQ(main->Status(), UIAnimStatus::IsShow);
    // The level text is written when the screen is shown, so it is hidden and shown again after
    // the change. Index 6 reads as level 7.
    User().level = 6;
    main->Hide();
    Step(0.5);
    main->Show();
    Step(0.5);
    EXPECT_EQ(main->levelText->text, "Level 7");
}

TEST_F(Menu, PlayOutsideIdleDoesNothing) {
    PostRecorder recorder({EventID::OnRestartGame});
    User().totalExp(7);
    // Any state but Idle would do here. The experience of 7 is there to prove that the press did
    // not get as far as clearing it.
    GameStateManager::LoadGame();
    Find("PlayButton")->Press();
    EXPECT_EQ(recorder.Count(EventID::OnRestartGame), 0);
    EXPECT_EQ(User().totalExp(), 7);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
}

TEST_F(Menu, PlayStartsARunWithTheExperienceCleared) {
    PostRecorder recorder({EventID::OnRestartGame});
    User().totalExp(7);
    GameStateManager::Idle();
    Find("PlayButton")->Press();
    EXPECT_EQ(recorder.Count(EventID::OnRestartGame), 1);
    EXPECT_EQ(User().totalExp(), 0);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
}

TEST_F(Menu, TheTutorialHintShowsOnANewPlayersPlaysUntilAcknowledged) {
    User().TotalTimePlay(1); // a new player
    Button* gotIt = hint->transform().Find("Card/GotItButton")->gameObject().GetComponent<Button>();
    for (int round = 0; round < 3; ++round) {
        // Play is only accepted from Idle, and the previous round left that state, so each round
        // has to return to it.
        GameStateManager::Idle();
        main->Ins_BtnPlayClick();
        Step(0.5);
        // Only the first round may show the hint. The button pressed in that round acknowledges it
        // for the two that follow.
        const bool expected = round < 1;
        EXPECT_EQ(hint->Status() == UIAnimStatus::IsShow, expected) << "round " << round;
        if (expected) gotIt->Press();
        Step(0.5);
        EXPECT_EQ(hint->Status(), UIAnimStatus::IsHide);
    }
    // Three plays took the value from 1 to 2 and no further, so it works as a mark that the
    // tutorial is done and not as a count of plays.
    EXPECT_EQ(User().TotalTimePlay(), 2);
}

TEST_F(Menu, ShopAndWheelOpenOnlyFromIdleAndTheGiftAsksAlways) {
    PostRecorder recorder({EventID::OnGetRandomGift});
    // During play the shop and the wheel must ignore their buttons, while the gift button still
    // posts its request.
    GameStateManager::Play();
    Find("ShopButton")->Press();
    Find("SpinButton")->Press();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    Find("GiftButton")->Press();
    EXPECT_EQ(recorder.Count(EventID::OnGetRandomGift), 1);

    GameStateManager::Idle();
    Find("ShopButton")->Press();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::InShop);
    GameStateManager::Idle();
    Find("SpinButton")->Press();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LuckySpin);
}

TEST_F(Menu, TheLevelLabelFollowsEveryInit) {
    Text* label = nullptr;
    {
        GameObject* obj = GameObject::CreateUI("Label", canvas);
        label = obj->AddComponent<Text>();
        obj->AddComponent<UIInfo>()->levelTxt = label;
    }
    User().level = 0;
    GameStateManager::Init();
    EXPECT_EQ(label->text, "1");
    User().level = 11;
    // Entering Play must not touch the label, which keeps its old "1" although the level is now
    // 11. Only the next Init writes "12".
    GameStateManager::Play();
    EXPECT_EQ(label->text, "1");
    GameStateManager::Init();
    EXPECT_EQ(label->text, "12");
    // The picked level wins over the player's own: index 4 shows "5" although the player's level
    // is still 11.
    DataManager::selectedLevel = 4; // a picked level is the one the run plays
    GameStateManager::Play();
    GameStateManager::Init();
    EXPECT_EQ(label->text, "5");
    // This is static, and -1 means that no level is picked. Leaving 4 here would carry the choice
    // over to later tests.
    DataManager::selectedLevel = -1;
}

TEST_F(Menu, EachCycleOneDreamerDreamsAndTheBubbleGoes) {
    // A fixed seed makes the choice of dreamer the same on each run.
    Random::InitState(3);
    GameObject* room = GameObject::CreateUI("Room", canvas);
    auto bubble = [&](const char* name) { return GameObject::CreateUI(name, room)->AddComponent<Image>(); };
    GameObject* obj = GameObject::CreateUI("Bubbles", room);
    // The object stays off while the controller is added, so that it is not enabled before both
    // images are assigned.
    obj->SetActive(false);
    auto* c = obj->AddComponent<CharacterBubbleController>();
    c->tovikBubbleObj = bubble("Tovik");
    c->dornaBubbleObj = bubble("Dorna");
    obj->SetActive(true);
    // Switching the controller on hides both bubbles, though they were created visible.
    EXPECT_FALSE(c->tovikBubbleObj->gameObject().activeSelf());
    EXPECT_FALSE(c->dornaBubbleObj->gameObject().activeSelf());

    // The choice falls about four seconds in: none at 3.9, one at 4.2. Until then the picked index
    // is -1.
    Step(3.9);
    EXPECT_EQ(c->picked, -1);
    Step(0.3);
    ASSERT_NE(c->picked, -1);
    // Index 0 stands for the first image and the other index for the second. The test follows the
    // choice and does not depend on which one the seed gives.
    Image* shown = c->picked == 0 ? c->tovikBubbleObj.get() : c->dornaBubbleObj.get();
    Image* other = c->picked == 0 ? c->dornaBubbleObj.get() : c->tovikBubbleObj.get();
    EXPECT_TRUE(shown->gameObject().activeSelf());
    EXPECT_FALSE(other->gameObject().activeSelf());
    // At 11.7 seconds in all the bubble is still there, and at 12.3 it is gone, which brackets the
    // eight seconds from the pick at about four.
    Step(7.5);
    EXPECT_TRUE(shown->gameObject().activeSelf());
    Step(0.6);
    EXPECT_FALSE(shown->gameObject().activeSelf()); // shrunk away after eight seconds

    // Switching the controller off must end both named tweens, or they would go on animating a
    // bubble that nobody controls any more.
    obj->SetActive(false);
    EXPECT_FALSE(Tween::IsTweening("tweenBubbleShow"));
    EXPECT_FALSE(Tween::IsTweening("tweenBubbleHide"));
}

} // namespace
