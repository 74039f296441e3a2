// Ad requests and analytics in a build without ad networks or cloud services: every request
// reports exactly one outcome, nothing is granted, and nothing is sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/FirebaseManager.h"
#include "game/data/DataManager.h"
#include "support/engine_fixture.h"

namespace {

using Outcome = std::pair<AdEvent, AdType>;

// Creates the data and analytics services but not the ads object, so each test decides whether the
// manager exists. No ad network is installed, and the requests answer inside the call, which lets
// the tests read outcomes without stepping the engine.
class Ads : public EngineFixture {
  protected:
    Ads() {
        GameObject* root = GameObject::Create("Services");
        root->AddComponent<DataManager>();
        DataManager::Load();
        GameObject::Create("Firebase")->AddComponent<FirebaseManager>()->initAtStart = false;
    }
    // Appends each answer, so both the order and a repeated answer are visible in the comparison.
    AdsManager::AdsCallback Record() {
        return [this](AdEvent e, AdType t) { outcomes.emplace_back(e, t); };
    }
    std::vector<Outcome> outcomes;
    LogCapture log;
};

TEST_F(Ads, RequestsAnswerNotAvailableOnceWithTheNotice) {
    AdsManager::CheckInstance();
    AdsManager::ShowVideoReward(Record(), "gameover_x_coin", "default");
    AdsManager::ShowInterstitial(Record(), "Pause_Home", "default", false);
    // One entry per request, in the order of the calls: a second answer to either of them would
    // make the lists differ.
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{AdEvent::ShowNotAvailable, AdType::Reward},
                                              {AdEvent::ShowNotAvailable, AdType::Inter}}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[AdsManager] IRON ShowVideoReward --> RewardIsReady: False"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[AdsManager] IRON ShowInterstitial --> InterIsReady: False"));
    // The rewarded path tells the player (no toast in this test, so the toast says why it is silent).
    EXPECT_TRUE(log.Contains("[UIToast]"));
    // These hold the latest request only, so the interstitial has replaced the rewarded one.
    EXPECT_EQ(AdsManager::LastAdEvent, AdEvent::ShowNotAvailable);
    EXPECT_EQ(AdsManager::LastAdType, AdType::Inter);
    EXPECT_EQ(AdsManager::totalSuccess, 0);
    // The event name is built from the ad type and the result. It gets as far as the analytics
    // gate, which is still closed, so it ends as a warning, and the check below shows that no
    // event was logged.
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "[Firebase] AnalyticStatus: Initialing ad_reward_shownotavailable"));
    EXPECT_FALSE(log.Contains("[Firebase] LogEvent: "));
}

TEST_F(Ads, WithoutTheAdsObjectRequestsStillAnswer) {
    // CheckInstance was not called, so there is no ads object to handle the request. It still has
    // to answer, because a caller may be waiting for the result before it goes on.
    AdsManager::ShowVideoReward(Record(), "Revival", "default");
    AdsManager::ShowInterstitial(Record(), "Restart", "default");
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{AdEvent::ShowNotAvailable, AdType::Reward},
                                              {AdEvent::ShowNotAvailable, AdType::Inter}}));
    // One report for each of the two requests.
    EXPECT_EQ(log.Count("could not find the AdsManager object"), 2);
}

TEST_F(Ads, PlayersWithoutAdsGetNoInterstitialButRewardedStillRun) {
    AdsManager::CheckInstance();
    DataManager::UserData()->isRemovedAds(true);
    // The last argument forces the request. It skips the time test for other players, but not the
    // block for those who removed ads.
    AdsManager::ShowInterstitial(Record(), "Back", "default", true);
    AdsManager::ShowVideoReward(Record(), "free_gift", "default");
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{AdEvent::ShowNotTime, AdType::Inter},
                                              {AdEvent::ShowNotAvailable, AdType::Reward}}));
}

TEST_F(Ads, AFailingCallerDoesNotBreakTheRequest) {
    AdsManager::CheckInstance();
    // The request has to catch what the callback throws and log it. If it let the exception out,
    // this line would end the test.
    AdsManager::ShowVideoReward([](AdEvent, AdType) { throw std::runtime_error("caller broke"); }, "x", "y");
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "caller broke"));
    // The result is recorded although the caller failed.
    EXPECT_EQ(AdsManager::LastAdEvent, AdEvent::ShowNotAvailable);
}

TEST_F(Ads, StartUpWithoutAnSdkStillFinishes) {
    AdsManager::CheckInstance();
    EXPECT_FALSE(AdsManager::IsInit);
    // IsInit is false until this routine has run; CheckInstance alone does not set it.
    AdsManager::instance->StartRoutine(AdsManager::DOInit());
    engine().StepSeconds(1);
    EXPECT_TRUE(AdsManager::IsInit);
    EXPECT_TRUE(log.Contains("[AdsManager] Init IRON"));
}

TEST_F(Ads, RemoteFetchReportsUnavailableOnceAndKeepsTheAuthoredValues) {
    std::vector<FirebaseStatus> reports;
    Routine fetch =
        FirebaseManager::DoFetchRemoteData([&](FirebaseStatus s) { reports.push_back(s); }, 12, 2.5f);
    // Drives the routine by hand, without the engine. It starts suspended, and this single resume
    // must take it to its end, so with no service to ask it may not wait for any of the times
    // passed in. A finished routine must not be resumed again.
    fetch.handle().resume();
    EXPECT_TRUE(fetch.done());
    // Comparing the whole list also rules out a second report.
    EXPECT_EQ(reports, std::vector<FirebaseStatus>{FirebaseStatus::UnAvailable});
    EXPECT_EQ(FirebaseManager::RemoteStatus, FirebaseStatus::UnAvailable);
    EXPECT_TRUE(log.Contains("[Firebase] AnalyticStatus: Initialing DoFetchRemoteData_Checking"));
}

TEST_F(Ads, AnalyticsStaysGatedAfterTheStartUpCheck) {
    // The empty callback is allowed. As with the fetch, one resume must be enough to finish.
    Routine check = FirebaseManager::DoCheckStatus({}, 2.5f);
    check.handle().resume();
    EXPECT_TRUE(check.done());
    // The check ends without opening the gate, so the calls below still produce only warnings.
    EXPECT_EQ(FirebaseManager::AnalyticStatus, FirebaseStatus::Initialing);
    FirebaseManager::LogEvent("level_start");
    FirebaseManager::SetUser("Type", "New");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Firebase] AnalyticStatus: Initialing level_start"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Firebase] AnalyticStatus: Initialing"));
}

TEST_F(Ads, TheIntGetterReadsRegisteredIntegerDefaults) {
    // The boot registers 32-bit values; the getter hands back what was registered.
    FirebaseManager::DefaultRemoteConfig["suggestUpdateVersion"] = static_cast<int32_t>(12);
    // Negative values come back unchanged and are not clamped to zero.
    FirebaseManager::DefaultRemoteConfig["minLevelToShowInter"] = static_cast<int32_t>(-3);
    // Text is not converted: the getter returns 0 for it although it reads as a number, the same
    // as for a key that was not registered.
    FirebaseManager::DefaultRemoteConfig["title"] = std::string("12");
    EXPECT_EQ(FirebaseManager::RemoteGetValueInt("suggestUpdateVersion"), 12);
    EXPECT_EQ(FirebaseManager::RemoteGetValueInt("minLevelToShowInter"), -3);
    EXPECT_EQ(FirebaseManager::RemoteGetValueInt("poseMinLevelToShowInter"), 0);
    EXPECT_EQ(FirebaseManager::RemoteGetValueInt("title"), 0);
    // The map is static, so its entries would otherwise be seen by later tests.
    FirebaseManager::DefaultRemoteConfig.clear();
}

// Builds its own engine instead of using the fixture, so that no analytics object exists. The
// directory is declared first and is therefore removed last, after the engine that uses it has
// shut down.
TEST(AnalyticsAlone, WithoutTheServiceObjectCallsOnlyWarn) {
    TempDir dir;
    Engine engine(TestEngineOptions(dir.path()));
    LogCapture log;
    FirebaseManager::LogEvent("x");
    std::vector<FirebaseStatus> reports;
    Routine fetch =
        FirebaseManager::DoFetchRemoteData([&](FirebaseStatus s) { reports.push_back(s); }, 12, 2.5f);
    fetch.handle().resume();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Firebase] NULL"));
    // A missing service object is reported as Faulted, unlike the UnAvailable given when the
    // object is there but has nothing to fetch from.
    EXPECT_EQ(reports, std::vector<FirebaseStatus>{FirebaseStatus::Faulted});
}

} // namespace
