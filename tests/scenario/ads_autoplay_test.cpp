// The built-in player meets the house network as a person would: it takes offered rewarded ads,
// watches most to their end and closes some early, and the report counts what it saw.
#include <nlohmann/json.hpp>

#include "game/ads/AdsManager.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/PlayReport.h"
#include "game/economy/CoinManager.h"
#include "scenario/flow_fixture.h"

namespace {

TEST_F(GameFlow, AutoplayWatchesAdsToTheEndAndSometimesClosesOneEarly) {
    InstallHouseAds();
    AutoPlayer& player = LaunchAutoplay(2);
    // Every offer taken and every other card closed early, so both ways come up within the run;
    // an inattentive hand keeps the runs short, so results (and their offers) come often.
    player.watchOfferChance = 1;
    player.giveUpEvery = 2;
    player.lapsesPerSecond = 1.5f;
    int rewards = 0, earlyCloses = 0;
    Subscription watch = AdsManager::OnStateChanged.Subscribe(
        {this, [&rewards](AdType type, AdEvent event, const std::string&, const std::string&) {
             rewards += type == AdType::Reward && event == AdEvent::ShowSuccess;
         }});
    while (Time::time() < 900 && (rewards < 1 || earlyCloses < 1 || CoinManager::totalCoin() <= 0)) {
        engine->Step();
        earlyCloses = log.Count("Closed rewarded_video before the reward");
    }
    EXPECT_GE(rewards, 1);
    EXPECT_GE(earlyCloses, 1);
    const nlohmann::json report = engine->BuildReport();
    EXPECT_EQ(report["adsRewarded"].get<int>(), rewards);
    EXPECT_GE(report["adsShown"].get<int>(), rewards + earlyCloses);
    EXPECT_GE(report["adsInterstitial"].get<int>(), 0);
    EXPECT_GT(report["coins"].get<int>(), 0);
    EXPECT_EQ(log.CountLevel(LogLevel::Exception), 0);
}

} // namespace
