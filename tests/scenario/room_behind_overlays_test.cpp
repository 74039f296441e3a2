// The menu's room stays drawn and coloured behind what opens over the menu (the shop, the lucky
// wheel, a toast) and after it closes.
#include <algorithm>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/RenderSystem.h"
#include "game/core/GameStateManager.h"
#include "game/economy/UIDecor.h"
#include "game/ui/toast/UIToast.h"
#include "scenario/flow_fixture.h"

namespace {

class RoomBehindOverlays : public GameFlow {
  protected:
    void Boot() {
        Launch();
        ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
        StepFor(3);
    }
    // The room view drawing now.
    static int RoomsUp() {
        int rooms = 0;
        for (int i = 0; i < SceneManager::sceneCount(); ++i)
            for (GameObject* root : SceneManager::GetSceneAt(i)->GetRootGameObjects())
                for (UIDecor* decor : root->GetComponentsInChildren<UIDecor>())
                    rooms += decor->isActiveAndEnabled();
        return rooms;
    }
    // Steps for `seconds`, failing on any frame without the room.
    void StepWithRoom(double seconds, const std::string& what) {
        const double end = Time::unscaledTime() + seconds;
        int frame = 0;
        while (Time::unscaledTime() < end) {
            engine->Step();
            ASSERT_EQ(RoomsUp(), 1) << what << ", frame " << frame;
            ++frame;
        }
    }
    // Mean colourfulness (largest minus smallest channel, 0..255) of the room's middle.
    double RoomColour(const std::string& what) {
        engine->Step();
        RenderSystem* render = RenderSystem::Current();
        if (!render) return 0;
        render->SaveScreenshot(FlowShotDir(dir.path()) + "/room_" + what + ".png");
        PixelBuffer px = render->renderer().ReadPixels();
        double sum = 0;
        int n = 0;
        for (int y = px.height * 3 / 10; y < px.height * 6 / 10; y += 5)
            for (int x = px.width / 5; x < px.width * 4 / 5; x += 5) {
                PixelBuffer::Pixel p = px.At(x, y);
                sum += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
                ++n;
            }
        return n ? sum / n : 0;
    }
};

// Into the shop or the wheel and back (the screens' cards are left alone): the room is up on
// every frame, and as colourful afterwards as before.
TEST_F(RoomBehindOverlays, TheRoomStaysThroughTheShopAndTheWheel) {
    Boot();
    const double before = RoomColour("menu");
    const struct {
        const char* name;
        void (*open)();
    } overlays[] = {{"shop", [] { GameStateManager::InShop(); }},
                    {"wheel", [] { GameStateManager::LuckyWheel(); }}};
    for (const auto& overlay : overlays) {
        SCOPED_TRACE(overlay.name);
        overlay.open();
        StepWithRoom(1, overlay.name);
        GameStateManager::Idle();
        StepWithRoom(1, std::string("after the ") + overlay.name);
    }
    Flow().shopScreen->Hide();
    Flow().luckyWheelScreen->Hide();
    StepFor(0.5);
    EXPECT_GE(RoomColour("after"), before * 0.9);
}

TEST_F(RoomBehindOverlays, AToastLeavesTheRoomAsItIs) {
    Boot();
    const double before = RoomColour("menu");
    UIToast::ShowNotice("Hello");
    StepWithRoom(0.5, "toast");
    EXPECT_GE(RoomColour("toast"), before * 0.9);
}

} // namespace
