// Level selection: replayable levels, the frontier, locked ones, and one set of pooled buttons.
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ObjectPool.h"
#include "game/screens/SelectLevelButton.h"
#include "game/screens/UILevelSelection.h"
#include "game/ui/toast/ToastViews.h"
#include "game/ui/toast/UIToast.h"
#include "screens_fixture.h"

namespace {

// Opens the level list with only the first level reachable. Levels are counted from zero in the
// data and from one on the buttons.
class Levels : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        RootScreens::BuildLevelSelection(canvas);
        ToastViews::BuildToast(canvas);
        // The search includes inactive objects, as the screen has not been shown yet.
        screen = canvas->GetComponentsInChildren<UILevelSelection>(true).front();
        Frames(1);
        // Must be set before the screen is shown, because showing it is what fills the buttons
        // from this value.
        User().level = 0;
        screen->anim->Show(); // fills the list as it comes in
        Step(0.5);
        // Tests index the buttons directly, so the setup stops here unless there is one for each
        // level.
        ASSERT_EQ(screen->selectLevelButtons.size(), DataManager::LevelAsset()->allLevels.size());
    }
    SelectLevelButton& Button(int i) { return *screen->selectLevelButtons[static_cast<size_t>(i)]; }

    UILevelSelection* screen = nullptr;
};

TEST_F(Levels, OnlyTheFrontierAndTheLevelsBeforeItShowANumber) {
    EXPECT_EQ(Button(0).levelTextlevelText->text, "1");
    EXPECT_EQ(Button(0).btnImg->sprite, Button(0).currentSprite);
    EXPECT_EQ(Button(1).levelTextlevelText->text, "");
    EXPECT_EQ(Button(1).btnImg->sprite, Button(1).lockedSprite);

    // With the frontier at 3, buttons 0 to 2 are unlocked, 3 is the current one and 4 is locked.
    // Button 2 reads "3".
    User().level = 3;
    screen->FillData();
    EXPECT_EQ(Button(2).levelTextlevelText->text, "3");
    EXPECT_EQ(Button(2).btnImg->sprite, Button(2).unlockedSprite);
    EXPECT_EQ(Button(3).btnImg->sprite, Button(3).currentSprite);
    EXPECT_EQ(Button(4).btnImg->sprite, Button(4).lockedSprite);
}

TEST_F(Levels, ALockedLevelOnlySaysSo) {
    // Index 1 is level 2 in the message. The game state and the screen must stay as they were.
    Button(1).OnClick();
    Step(0.5);
    EXPECT_EQ(UIToast::toastType, ToastType::Error);
    EXPECT_EQ(UIToast::instance->message->text, "Level 2 not unlocked yet");
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
    EXPECT_EQ(screen->anim->Status(), UIAnimStatus::IsShow);
}

TEST_F(Levels, PickingALevelRemembersItAndStartsLoading) {
    PostRecorder recorder({EventID::OnSelectLevel});
    User().level = 5;
    screen->FillData();
    Button(2).OnClick();
    EXPECT_EQ(DataManager::selectedLevel, 2);
    EXPECT_EQ(recorder.Count(EventID::OnSelectLevel), 1);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
    // The state changes at once, but the screen leaves with an animation and needs this time to
    // finish.
    Step(0.5);
    EXPECT_EQ(screen->anim->Status(), UIAnimStatus::IsHide);

    Button(5).OnClick(); // the frontier itself is -1
    EXPECT_EQ(DataManager::selectedLevel, -1);
}

TEST_F(Levels, FillingTwiceKeepsOneSetOfButtons) {
    const size_t count = screen->selectLevelButtons.size();
    screen->FillData();
    screen->FillData();
    EXPECT_EQ(screen->selectLevelButtons.size(), count);
    // The pool is asked as well as the list, since buttons spawned but dropped from the list would
    // not show up in its size.
    EXPECT_EQ(screen->levelButtonTemplate ? ObjectPool::CountSpawned(screen->levelButtonTemplate) : 0,
              static_cast<int>(count));
}

TEST_F(Levels, UnlockingEverythingMakesTheLastLevelTheFrontier) {
    PostRecorder recorder({EventID::OnUnlockedAllLevel});
    screen->UnlockAllLevels();
    // The level is an index, so the highest one is the number of buttons less one. That level
    // becomes the frontier and the one before it plainly unlocked.
    const int last = static_cast<int>(screen->selectLevelButtons.size()) - 1;
    EXPECT_EQ(User().level, last);
    EXPECT_EQ(Button(last).btnImg->sprite, Button(last).currentSprite);
    EXPECT_EQ(Button(last - 1).btnImg->sprite, Button(last - 1).unlockedSprite);
    EXPECT_EQ(recorder.Count(EventID::OnUnlockedAllLevel), 1);
}

} // namespace
