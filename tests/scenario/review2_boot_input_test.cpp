// The menu takes a player's input as soon as the boot shows it, and the loading screen hides
// what is behind it.
#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/flow/UILoadGame.h"
#include "game/screens/UIMainScreen.h"
#include "game/ui/toast/UIToast.h"
#include "scenario/flow_fixture.h"

namespace {

class BootInput : public GameFlow {
  protected:
    // Steps until the player can see the menu: it is up, and the splash over it is fading out
    // (or gone).
    UIMainScreen* UntilMenuShown() {
        UIMainScreen* menu = nullptr;
        const bool shown = StepUntil(
            [&] {
                menu = Flow().mainScreen.get();
                UIAnimation* splash = Flow().splashScreen.get();
                CanvasGroup* fade = splash ? splash->gameObject().GetComponent<CanvasGroup>() : nullptr;
                const bool uncovered =
                    !splash || !splash->gameObject().activeInHierarchy() || (fade && fade->alpha < 1);
                return menu && menu->anim && menu->anim->gameObject().activeInHierarchy() &&
                       menu->anim->Status() == UIAnimStatus::IsShow && uncovered;
            },
            10);
        return shown ? menu : nullptr;
    }
    // Clicks the button in one of the next `frames` frames.
    bool ClickWithin(Button* button, int frames) {
        for (int i = 0; i < frames; ++i)
            if (Click(button)) return true;
        return false;
    }
};

TEST_F(BootInput, TheMenuTakesAClickWithinTwoFramesOfBeingShown) {
    Launch();
    UIMainScreen* menu = UntilMenuShown();
    ASSERT_TRUE(menu);
    const double shownAt = Time::unscaledTime();
    // Nothing dims or blocks the menu once it is up.
    ASSERT_TRUE(UIToast::instance && UIToast::instance->deActive);
    EXPECT_FALSE(UIToast::instance->deActive->activeInHierarchy()) << "shown at " << shownAt;
    EXPECT_TRUE(ClickWithin(Named(menu, "PlayButton"), 2)) << "shown at " << shownAt;
    EXPECT_TRUE(StepUntil([] { return State() != GameState::Idle; }, 0.2));
}

TEST_F(BootInput, TheMenuTakesAKeyWithinTwoFramesOfBeingShown) {
    Launch();
    ASSERT_TRUE(UntilMenuShown());
    engine->Step();
    Key(KeyCode::Return);
    EXPECT_TRUE(StepUntil([] { return State() != GameState::Idle; }, 0.2));
}

// How much of what is behind the loading screen shows through it: 0 when it is fully up.
float ShowsThrough() {
    UILoadGame* loading = UILoadGame::instance.get();
    if (!loading || !loading->gameObject().activeInHierarchy()) return 1;
    CanvasGroup* group = loading->gameObject().GetComponent<CanvasGroup>();
    return group ? 1 - group->alpha : 0;
}

bool IdleRoomLoaded() {
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        if (SceneManager::GetSceneAt(i)->name() == "2_Idle") return true;
    return false;
}

// Play pressed: the loading screen fades in over the menu, which stays as it is (the room too,
// and no tutorial hint yet), until the loading screen is fully up; it fades out over the run,
// with the menu gone.
TEST_F(BootInput, NothingBehindTheLoadingScreenChangesWhileItIsSeeThrough) {
    Launch();
    UIMainScreen* menu = UntilMenuShown();
    ASSERT_TRUE(menu && menu->tutorial);
    ASSERT_LE(DataManager::UserData()->TotalTimePlay(), 1) << "a new player, who gets the hint";
    ASSERT_TRUE(ClickWithin(Named(menu, "PlayButton"), 2));
    bool covered = false, uncovered = false, hintShown = false;
    int frames = 0;
    const double end = Time::unscaledTime() + 10;
    while (!uncovered && Time::unscaledTime() < end) {
        const float through = ShowsThrough();
        const bool menuUp = menu->gameObject().activeInHierarchy();
        if (!covered && through > 0) {
            EXPECT_TRUE(menuUp && menu->Status() == UIAnimStatus::IsShow) << "frame " << frames;
            EXPECT_FALSE(menu->tutorial->gameObject().activeInHierarchy()) << "frame " << frames;
            EXPECT_TRUE(IdleRoomLoaded()) << "frame " << frames;
        }
        covered = covered || through == 0;
        if (covered && through > 0) {
            EXPECT_FALSE(menuUp) << "frame " << frames;
            EXPECT_EQ(menu->tutorial->Status(), UIAnimStatus::IsShow) << "frame " << frames;
        }
        hintShown = hintShown || menu->tutorial->Status() == UIAnimStatus::IsShow;
        uncovered = covered && through == 1;
        engine->Step();
        ++frames;
    }
    EXPECT_TRUE(covered);
    EXPECT_TRUE(uncovered);
    EXPECT_TRUE(hintShown);
    EXPECT_FALSE(IdleRoomLoaded());
}

} // namespace
