// The decoration shop in the whole game: a bought item put to use changes the room, and the room
// is the same after a restart from the save file.
#include <filesystem>

#include "engine/ui/Image.h"
#include "engine/ui/ScreenCapture.h"
#include "flow_fixture.h"
#include "game/economy/UIDecor.h"
#include "game/economy/UIPopupSkin.h"

namespace {

// Lookups go by name at each call and keep no pointers, so they also work after the restart.
class ShopRoom : public GameFlow {
  protected:
    static Button* Named(const char* name) {
        GameObject* obj = GameObject::Find(name);
        return obj ? obj->GetComponent<Button>() : nullptr;
    }
    // An empty string stands for a missing room, decor or lamp image, so the checks for lamp_01
    // fail with a message instead of following a null pointer.
    static std::string LampInRoom() {
        GameObject* room = GameObject::Find("Room");
        UIDecor* decor = room ? room->GetComponent<UIDecor>() : nullptr;
        return decor && decor->lampImg ? decor->lampImg->sprite : "";
    }
    // Reaching InShop is not taken as proof that the lamp rows exist, so their list is waited for
    // as well before a test indexes it.
    void OpenShop() {
        ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
        ASSERT_TRUE(ClickWhenReady([] { return Named("ShopButton"); }));
        ASSERT_TRUE(StepUntilState(GameState::InShop, 2));
        ASSERT_TRUE(
            StepUntil([] { return UIPopupSkin::instance && !UIPopupSkin::instance->allLamps.empty(); }, 2));
        engine->StepSeconds(3); // the boot's loading toast is gone
    }
    // The callback writes to a local through a reference, so frames are stepped here for it to run
    // before the function returns.
    void Shot(const std::string& name) {
        const std::string path = FlowShotDir(dir.path()) + "/" + name;
        bool written = false;
        ScreenCapture::CaptureScreenshot(path, [&](bool ok) { written = ok; });
        engine->StepFrames(2);
        EXPECT_TRUE(written) << path;
    }
};

TEST_F(ShopRoom, ABoughtLampPutToUseIsStillInTheRoomAfterARestart) {
    InstallNoFillAds();
    Launch();
    OpenShop();
    DataManager::UserData()->totalCoin(5000);
    Shot("shop_wall.png");
    ASSERT_TRUE(ClickWhenReady([] { return Named("Tab_lamp"); }));
    engine->StepSeconds(0.3);
    Shot("shop_lamp.png");

    UISkinChild* row = UIPopupSkin::instance->allLamps.at(1).get();
    // Kept as a plain number because it is needed again after the restart, when the row is gone;
    // with a price of 300 both balance checks would expect 4700.
    const int price = row->Item()->_unlockPrice;
    ASSERT_TRUE(ClickWhenReady([row] { return row->btnGold.get(); }));
    EXPECT_TRUE(row->Item()->isUnlocked);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 5000 - price);
    // Owned, not yet in use: the room keeps its lamp until the player says so.
    EXPECT_EQ(DataManager::instance->lampsAsset->Current()->index, 0);
    ASSERT_TRUE(ClickWhenReady([row] { return row->btnEquipe.get(); }));
    EXPECT_EQ(DataManager::instance->lampsAsset->Current()->index, 1);
    EXPECT_NE(LampInRoom().find("lamp_01"), std::string::npos) << LampInRoom();
    EXPECT_TRUE(row->selectedObj->activeSelf());
    EXPECT_FALSE(UIPopupSkin::instance->allLamps.at(0)->selectedObj->activeSelf());

    Key(KeyCode::Escape);
    ASSERT_TRUE(StepUntilState(GameState::Idle, 2));

    // With the engine and then the loaded data dropped, the second launch has to take the lamp,
    // its unlock and the coins from the save. The row pointer must not be used past here.
    engine.reset();
    DataManager::Unload();
    Launch();
    ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
    engine->StepSeconds(1);
    EXPECT_EQ(DataManager::instance->lampsAsset->Current()->index, 1);
    EXPECT_TRUE(DataManager::instance->lampsAsset->list.at(1).isUnlocked);
    EXPECT_NE(LampInRoom().find("lamp_01"), std::string::npos) << LampInRoom();
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 5000 - price);
}

} // namespace
