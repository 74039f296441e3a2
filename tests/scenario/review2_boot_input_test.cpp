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
};

TEST_F(BootInput, TheMenuIsNotBlockedByTheBootToastOnceShown) {
    Launch();
    UIMainScreen* menu = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            menu = Flow().mainScreen.get();
            // Shown: up, and the splash over it fading out (or gone).
            UIAnimation* splash = Flow().splashScreen.get();
            CanvasGroup* fade = splash ? splash->gameObject().GetComponent<CanvasGroup>() : nullptr;
            const bool uncovered =
                !splash || !splash->gameObject().activeInHierarchy() || (fade && fade->alpha < 1);
            return menu && menu->anim && menu->anim->gameObject().activeInHierarchy() &&
                   menu->anim->Status() == UIAnimStatus::IsShow && uncovered;
        },
        10));
    const double shownAt = Time::unscaledTime();
    engine->Step();
    // Nothing dims or blocks the menu once it is up.
    ASSERT_TRUE(UIToast::instance && UIToast::instance->deActive);
    EXPECT_FALSE(UIToast::instance->deActive->activeInHierarchy()) << "shown at " << shownAt;
    // Before the loading toast's 3 s are over, not after.
    EXPECT_TRUE(ClickWhenReady([menu] { return Named(menu, "PlayButton"); }, 0.75)) << "shown at " << shownAt;
    EXPECT_TRUE(StepUntil([] { return State() != GameState::Idle; }, 0.2));
}

} // namespace
