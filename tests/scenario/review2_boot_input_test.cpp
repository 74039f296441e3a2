// The menu takes a player's input as soon as the boot shows it, and the loading screen hides
// what is behind it.
#include <string>

#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/UIMainScreen.h"
#include "game/ui/toast/UIToast.h"
#include "scenario/flow_fixture.h"

namespace {

class BootInput : public GameFlow {
  protected:
    static Button* Named(Component* root, const std::string& name) {
        if (!root) return nullptr;
        for (Button* b : root->gameObject().GetComponentsInChildren<Button>(true))
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }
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

} // namespace
