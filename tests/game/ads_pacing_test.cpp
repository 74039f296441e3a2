// Pacing, the swap rule, players without ads, mediations without a network, banner areas and the
// consent popup.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"
#include "engine/scene/RectTransform.h"
#include "engine/time/SystemClock.h"
#include "engine/time/Time.h"
#include "game/ads/AdPlaceholders.h"
#include "game/ads/AdsBanner.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AnalyticsRevenueAds.h"
#include "game/ads/IronHelper.h"
#include "game/analytics/FirebaseManager.h"
#include "game/data/DataManager.h"
#include "services/ScriptedAdSdk.h"
#include "support/engine_fixture.h"

namespace {

using Outcome = std::pair<AdEvent, AdType>;

// Creates the ads object but installs no network and does not run the start-up. A request that
// passes the pacing rules therefore ends in ShowNotAvailable, and the type in the answer tells
// which format was tried, so the tests can read the decision without showing an ad.
class AdsPacing : public EngineFixture {
  protected:
    AdsPacing() {
        GameObject* root = GameObject::Create("Services");
        root->AddComponent<DataManager>();
        DataManager::Load();
        GameObject::Create("Firebase")->AddComponent<FirebaseManager>()->initAtStart = false;
        AdsManager::CheckInstance();
    }
    // Asks for one interstitial and returns its answer. The start value is a pair that no test
    // expects, so a missing callback cannot pass for a result. The callback writes to locals by
    // reference, so it has to run inside the call, and exactly once.
    Outcome Inter(bool force = false) {
        Outcome got{AdEvent::Load, AdType::Banner};
        int calls = 0;
        AdsManager::ShowInterstitial(
            [&](AdEvent e, AdType t) {
                got = {e, t}, ++calls;
            },
            "Pause_Home", "default", force);
        EXPECT_EQ(calls, 1);
        return got;
    }
    void StepReal(double seconds) {
        // The small reduction keeps rounding in the summed frame times from costing an extra
        // frame, which matters for waits that aim at an exact limit.
        const double until = Time::realtimeSinceStartup() + seconds - 1e-9;
        engine().StepUntil([&] { return Time::realtimeSinceStartup() >= until; });
    }
    LogCapture log;
};

// Turned away by pacing, before any ad was looked for.
const Outcome kNotTime{AdEvent::ShowNotTime, AdType::Inter};
// Pacing let it through; it failed only because there is no ad to show.
const Outcome kInterTried{AdEvent::ShowNotAvailable, AdType::Inter};
// The type is Reward although an interstitial was requested, which shows that the request was
// swapped.
const Outcome kSwapped{AdEvent::ShowNotAvailable, AdType::Reward};

TEST_F(AdsPacing, TheFirstInterstitialOfALaunchIsDueAtOnce) {
    EXPECT_EQ(Inter(), kInterTried);
    // With no ad shown yet, the manager counts as if the last one were 600 s ago, well over the 15
    // s limit.
    EXPECT_TRUE(
        log.Contains("[AdsManager] isTimeToShowAds:  True - totalTimePlay: 600.0 - timePlayToShowAds: 15"));
}

TEST_F(AdsPacing, AnInterstitialIsDueFifteenWholeSecondsAfterTheLastAd) {
    struct Case {
        double after;
        Outcome expected;
    };
    // 14.9 s falls short and exactly 15.0 s is enough, so the limit itself counts as due.
    const Case cases[] = {{14.9, kNotTime}, {15.0, kInterTried}, {16.5, kInterTried}};
    for (const Case& c : cases) {
        // Starts the interval again, so no case profits from the time spent in the one before.
        AdsManager::MarkAdShownNow();
        StepReal(c.after);
        EXPECT_EQ(Inter(), c.expected) << c.after;
    }
}

TEST_F(AdsPacing, MovingTheSystemClockDoesNotMakeAnAdDue) {
    AdsManager::MarkAdShownNow();
    // Three hours on the system clock against an interval of 15 s: the request is still too early
    // because hardly any engine time has passed.
    SystemClock::Advance(TimeSpan::FromHours(3));
    EXPECT_EQ(Inter(), kNotTime);
    // The clock is global, so the shift must be undone before other tests run.
    SystemClock::UseRealClock();
}

TEST_F(AdsPacing, SwapRuleAndForceToShow) {
    struct Case {
        int inter, reward;
        bool force, recentAd;
        Outcome expected;
    };
    // With no rewarded ad, three interstitials reach the limit of 3 and the next request is
    // swapped, while two do not. With one rewarded ad the same three are below the limit again.
    // The swap is decided even for a forced request, while the time test is skipped for it.
    const Case cases[] = {
        {3, 0, false, false, kSwapped},    // fourth unrewarded interstitial
        {3, 1, false, false, kInterTried}, // one rewarded ad allows three more
        {2, 0, false, false, kInterTried}, {0, 0, true, true, kInterTried}, // force skips the time test
        {3, 0, true, true, kSwapped},                                       // ... but not the swap rule
        {0, 0, false, true, kNotTime},
    };
    for (const Case& c : cases) {
        // The totals and the last show time are static, so each case sets all of them and does not
        // depend on the order of the table.
        AdsManager::totalInterSuccess = c.inter;
        AdsManager::totalRewardSuccess = c.reward;
        // One second ago is inside the 15 s interval, 600 s ago far outside it.
        AdsManager::lastTimeShowAd(SystemClock::Now().AddSeconds(c.recentAd ? -1 : -600));
        EXPECT_EQ(Inter(c.force), c.expected) << c.inter << "/" << c.reward << " force " << c.force;
    }
}

TEST_F(AdsPacing, PlayersWithoutAdsGetNoInterstitialEvenForced) {
    // Sets one flag at a time, VIP first and then removed ads, so each must block interstitials by
    // itself.
    for (int flag = 0; flag < 2; ++flag) {
        UserData* user = DataManager::UserData();
        user->isVIP(flag == 0);
        user->isRemovedAds(flag == 1);
        EXPECT_EQ(Inter(false), kNotTime);
        EXPECT_EQ(Inter(true), kNotTime);
        std::vector<Outcome> rewarded;
        AdsManager::ShowVideoReward([&](AdEvent e, AdType t) { rewarded.emplace_back(e, t); }, "free_gift",
                                    "");
        // The constant is used only for its value here; this rewarded ad was asked for directly,
        // not swapped in.
        EXPECT_EQ(rewarded, std::vector<Outcome>{kSwapped}); // rewarded requests still run
    }
}

TEST_F(AdsPacing, WithoutAMediationStartUpFinishesAndEveryRequestIsNotAvailable) {
    // Leaves the start-up with no mediation to choose. It must log the error and still set IsInit.
    AdsManager::instance->adsNetWork.clear();
    AdsManager::instance->StartRoutine(AdsManager::DOInit());
    engine().StepSeconds(1);
    EXPECT_TRUE(AdsManager::IsInit);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[AdsManager] Init NONE NOT SUPPORT"));
    EXPECT_EQ(Inter(), kInterTried);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[AdsManager] ShowInterstitial Show --> NOT AVAIABLE"));
}

TEST_F(AdsPacing, TheAdsObjectCarriesItsAdapters) {
    // The fixture adds none of these components itself; they come with the object that
    // CheckInstance provides.
    GameObject& obj = AdsManager::instance->gameObject();
    EXPECT_NE(obj.GetComponent<IronHelper>(), nullptr);
    EXPECT_NE(obj.GetComponent<MaxHelper>(), nullptr);
    EXPECT_NE(obj.GetComponent<AdmobHelper>(), nullptr);
    EXPECT_NE(obj.GetComponent<AdOpen>(), nullptr);
}

// Canvas 1280 high, banner 68: the strip is 0.053125 of the height.
TEST_F(AdsPacing, BannerAreasGiveUpTheStripAndTakeItBack) {
    AdsManager::Settings().useBanner = AdMediation::MAX;
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->rectTransform()->sizeDelta({720, 1280});
    AdsManager::instance->parentTransform = Ref<RectTransform>(canvas->rectTransform());
    GameObject* bottom = GameObject::CreateUI("BottomBar", canvas);
    // This bar touches the bottom edge and the other one the top edge, so each banner position
    // concerns just one of them.
    bottom->rectTransform()->anchorMin = {0, 0};
    bottom->rectTransform()->anchorMax = {1, 0.2f};
    GameObject* top = GameObject::CreateUI("TopBar", canvas);
    top->rectTransform()->anchorMin = {0, 0.8f};
    top->rectTransform()->anchorMax = {1, 1};
    AdsBannerArea* bottomArea = bottom->AddComponent<AdsBannerArea>();
    top->AddComponent<AdsBannerArea>();
    GameObject* placeholder = GameObject::CreateUI("BannerPlaceholder", canvas);
    placeholder->AddComponent<AdsBannerObj>();

    AdsManager::Settings().bannerPosition = BannerPos::BOTTOM;
    AdsManager::UpdateBannerArea();
    AdsManager::UpdateBannerArea(); // repeated updates do not add up
    // Only the edge at the banner moves. The strip is taken from the original anchor on each
    // update; if it were added to the current one, two updates would give 0.10625.
    EXPECT_FLOAT_EQ(bottom->rectTransform()->anchorMin.y, 0.053125f);
    EXPECT_FLOAT_EQ(bottom->rectTransform()->anchorMax.y, 0.2f);
    EXPECT_FLOAT_EQ(top->rectTransform()->anchorMax.y, 1);

    AdsManager::Settings().bannerPosition = BannerPos::TOP;
    AdsManager::UpdateBannerArea();
    // A top banner cuts the upper edge instead: 1 - 0.053125 = 0.946875.
    EXPECT_FLOAT_EQ(top->rectTransform()->anchorMax.y, 0.946875f);

    // Without ads no strip is needed, so both bars return to their original anchors and the
    // placeholder is hidden.
    DataManager::UserData()->isRemovedAds(true);
    AdsManager::UpdateBannerArea();
    EXPECT_FLOAT_EQ(top->rectTransform()->anchorMax.y, 1);
    EXPECT_FLOAT_EQ(bottom->rectTransform()->anchorMin.y, 0);
    EXPECT_FALSE(placeholder->activeSelf());

    // Destroys the component, not the bar. The step lets the destruction take effect, and only the
    // top bar's area is left in the list.
    Destroy(bottomArea);
    engine().Step();
    AdsManager::UpdateBannerArea(); // a destroyed area is left out
    EXPECT_EQ(AdsManager::AdsBannerAreaList.size(), 1u);
}

TEST_F(AdsPacing, AppOpenRevenueIsKeptAsOneJsonLinePerRecord) {
    EXPECT_TRUE(AnalyticsRevenueAds::SendRevAOAToAdjust(0.0125, "app_open_unit", "app_open"));
    // A revenue of zero is recorded as well, so it also returns true and adds a line.
    EXPECT_TRUE(AnalyticsRevenueAds::SendRevAOAToAdjust(0, "app_open_unit", "resume"));
    std::ifstream in(Application::persistentDataPath() + "/attribution.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // An assertion that stops the test, because the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    // Matches raw text, so it depends on the record being written without spaces around the
    // colons.
    EXPECT_NE(lines[0].find("\"source\":\"admob_sdk\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"network\":\"appopenads\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"placement\":\"resume\""), std::string::npos);
}

} // namespace

namespace {

TEST(AdsSettingsAsset, ShippedAssetHasNoKeysAndBadFieldsKeepDefaults) {
    AdsSettings shipped;
    auto json = Resources::LoadJson("data/AdsSettingsAsset");
    // Stops the test if the asset does not load, since the pointer is used on the next line.
    ASSERT_TRUE(json);
    shipped.FromJson(*json);
    EXPECT_TRUE(shipped.ironAndroidAppKey.empty());
    EXPECT_TRUE(shipped.maxSdkKey.empty());
    EXPECT_EQ(shipped.autoRetryMax, 3);
    EXPECT_FLOAT_EQ(shipped.ratioInterPerReward, 3);

    AdsSettings bad;
    // The fields fail in different ways: text or a number of the wrong type, a negative count, an
    // unknown name. FromJson must not throw, and ratioInterPerReward and autoRetryMax, for
    // example, both stay at 3.
    bad.FromJson(
        nlohmann::json::parse(R"({"ratioInterPerReward":"x","autoRetryMax":-4,"useBanner":"SOMETHING",
                                             "bannerPosition":2,"ironAndroidAppKey":7})"));
    EXPECT_FLOAT_EQ(bad.ratioInterPerReward, 3);
    EXPECT_EQ(bad.autoRetryMax, 3);
    EXPECT_EQ(bad.useBanner, AdMediation::MAX);
    EXPECT_EQ(bad.bannerPosition, BannerPos::BOTTOM);
    EXPECT_TRUE(bad.ironAndroidAppKey.empty());
}

} // namespace
