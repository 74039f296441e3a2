// The GDPR consent popup on a first launch: the boot reaches the menu without it, the first
// advertisement asks and waits for the answer, either answer lets the ad show, and a later launch
// passes the stored answer on without asking again.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/world/RenderSystem.h"
#include "game/ads/AdsManager.h"
#include "game/ads/UIGDPRConsent.h"
#include "scenario/flow_fixture.h"

namespace {

using Outcome = std::pair<AdEvent, AdType>;

class ConsentPopup : public GameFlow {
  protected:
    // A launch on the house network, on the menu with both formats loaded.
    void Boot() {
        InstallHouseAds();
        Launch([](EngineOptions& o) {
            o.width = 540;
            o.height = 960;
        });
        ASSERT_TRUE(StepUntilState(GameState::Idle, 5));
        ASSERT_TRUE(StepUntil([] { return AdsManager::InterIsReady() && AdsManager::RewardIsReady(); }, 5));
    }
    // The same profile started again, with a new network as a new process would have.
    void Relaunch() {
        engine.reset();
        DataManager::Unload();
        AdSdk::Uninstall();
        houseAds = nullptr;
        Boot();
    }
    static bool PopupUp() {
        UIGDPRConsent* popup = UIGDPRConsent::instance.get();
        return popup && popup->gameObject().activeInHierarchy() && popup->_animation &&
               popup->_animation->Status() == UIAnimStatus::IsShow;
    }
    static bool PopupGone() {
        UIGDPRConsent* popup = UIGDPRConsent::instance.get();
        return popup && !popup->gameObject().activeInHierarchy();
    }
    static Button* Named(const std::string& name) {
        GameObject* obj = GameObject::Find(name);
        return obj ? obj->GetComponent<Button>() : nullptr;
    }
    AdsManager::AdsCallback Record() {
        return [this](AdEvent e, AdType t) { outcomes.emplace_back(e, t); };
    }
    // Watches the rewarded card to its end and closes it.
    void WatchToTheEnd() {
        ASSERT_TRUE(StepUntil([this] { return houseAds->closeShown() && !houseAds->questionShown(); }, 5));
        StepFor(2.5);
        ASSERT_TRUE(ClickWhenReady([] { return Named("HouseAdClose"); }));
        ASSERT_TRUE(StepUntil([this] { return !houseAds->showing(); }, 3));
        StepFor(0.5);
    }
    // A first launch whose first ad is answered with "don't allow" by `deny`: the ad goes on.
    void DenyAndWatch(const std::function<void()>& deny) {
        Boot();
        AdsManager::ShowVideoReward(Record(), "gameover_x_coin", "default");
        ASSERT_TRUE(StepUntil(PopupUp, 3));
        deny();
        ASSERT_TRUE(StepUntil([this] { return houseAds->showing(); }, 3));
        EXPECT_TRUE(StepUntil(PopupGone, 2));
        EXPECT_EQ(houseAds->consent(), false);
        EXPECT_EQ(PlayerPrefs::GetInt("gdpr_consent", -1), 0);
        WatchToTheEnd();
        EXPECT_EQ(outcomes, (std::vector<Outcome>{{AdEvent::ShowSuccess, AdType::Reward}}));
    }
    std::vector<Outcome> outcomes;
};

TEST_F(ConsentPopup, TheFirstAdAsksOnceAllowIsKeptAndPassedOnAtTheNextLaunch) {
    Boot();
    StepFor(2);
    // The menu, with ads loaded, and nothing asked yet; the loaded banner waits for the answer.
    EXPECT_FALSE(PopupUp());
    EXPECT_FALSE(houseAds->bannerShown());
    EXPECT_FALSE(houseAds->consent().has_value());

    AdsManager::ShowVideoReward(Record(), "gameover_continue", "default");
    ASSERT_TRUE(StepUntil(PopupUp, 3));
    StepFor(1);
    EXPECT_FALSE(houseAds->showing()); // the ad waits for the answer
    EXPECT_TRUE(outcomes.empty());
    ExpectDrawnShot("consent_popup");

    ASSERT_TRUE(ClickWhenReady([] { return Named("ConsentAllow"); }));
    ASSERT_TRUE(StepUntil([this] { return houseAds->showing(); }, 3));
    EXPECT_TRUE(StepUntil(PopupGone, 2));
    EXPECT_EQ(houseAds->consent(), true);
    EXPECT_EQ(PlayerPrefs::GetInt("gdpr_consent", -1), 1);
    WatchToTheEnd();
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{AdEvent::ShowSuccess, AdType::Reward}}));
    // The banner held back for the answer goes up on the menu now.
    EXPECT_TRUE(StepUntil([this] { return houseAds->bannerShown(); }, 3));

    Relaunch();
    // The stored answer reaches the new network at its start.
    EXPECT_EQ(houseAds->consent(), true);
    outcomes.clear();
    AdsManager::ShowInterstitial(Record(), "Pause_Home", "default", true);
    ASSERT_TRUE(StepUntil([this] { return houseAds->showing(); }, 3));
    EXPECT_FALSE(PopupUp());
    EXPECT_EQ(log.Count("[UIGDPRConsent] asking before the first advertisement"), 1);
}

TEST_F(ConsentPopup, DontAllowLetsTheAdShowWithoutConsent) {
    DenyAndWatch([this] { ASSERT_TRUE(ClickWhenReady([] { return Named("ConsentDeny"); })); });
}

TEST_F(ConsentPopup, TheBackKeyMeansDontAllow) {
    DenyAndWatch([this] { Key(KeyCode::Escape); });
}

} // namespace
