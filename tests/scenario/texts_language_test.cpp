/*
 * Starts a game in Japanese, compares the boot toast, an advert notice and the shop title with
 * exact strings, then switches to Korean. The title's Text pointer is kept across the switch, so
 * the last comparison shows the existing object updated in place. The log is checked at the end
 * and so covers both languages.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ads/AdEvent.h"
#include "game/ads/AdsManager.h"
#include "game/core/GameStateManager.h"
#include "game/ui/localization/LocalizedManager.h"
#include "game/ui/toast/UIToast.h"
#include "scenario/flow_fixture.h"

namespace {

// Empty while there is no toast yet, so it can be polled from the first frame.
std::string ToastText() {
    UIToast* toast = UIToast::instance.get();
    return toast && toast->message ? toast->message->text : std::string();
}

// A game started in Japanese shows its notices and stand-in screens in Japanese, and a language
// change reaches the texts already on screen.
TEST_F(GameFlow, NoticesAndScreensFollowTheChosenLanguage) {
    game.lang = "ja";
    Launch();
    bool bootToastInJapanese = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            // Latched, because the toast may have changed or gone by the frame in which Idle is
            // reached.
            bootToastInJapanese =
                bootToastInJapanese || ToastText() == "読み込み中…しばらくお待ちください！！";
            return State() == GameState::Idle;
        },
        5));
    EXPECT_TRUE(bootToastInJapanese);

    AdsManager::ShowNotice(AdEvent::ShowNotAvailable);
    EXPECT_TRUE(
        StepUntil([] { return ToastText() == "動画の準備ができていません。もう一度お試しください…！"; }, 1));

    GameStateManager::InShop();
    Text* text = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            GameObject* shop = GameObject::Find("Shop");
            Transform* title = shop ? shop->transform().Find("Card/Ribbon/Title") : nullptr;
            text = title ? title->gameObject().GetComponent<Text>() : nullptr;
            return text != nullptr;
        },
        2));
    EXPECT_EQ(text->text, "ショップ");

    LocalizedManager::SetLocalized("ko-KR");
    engine->Step();
    EXPECT_EQ(text->text, "상점");
    EXPECT_EQ(log.Count("not found"), 0);
}

} // namespace
