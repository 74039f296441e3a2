// The scripted ad network delivers what a test asks for, in order, from the frame loop only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "services/ScriptedAdSdk.h"
#include "support/engine_fixture.h"

namespace {

using Note = ScriptedAdSdk::Note;
using Unit = AdSdk::Unit;

TEST(ScriptedAdSdk, DeliversInOrderAfterTheirDelaysAndNeverInsideTheCall) {
    TempDir dir;
    Engine engine(TestEngineOptions(dir.path()));
    ScriptedAdSdk sdk;
    std::vector<std::string> got;
    AdSdk::FormatListener l;
    l.onReady = [&](const AdSdk::AdInfo&) {
        got.push_back("ready " + std::to_string(Time::realtimeSinceStartup()));
    };
    l.onShowSucceeded = [&](const std::string& placement, const AdSdk::AdInfo&) {
        got.push_back("reward " + placement);
    };
    l.onClosed = [&](const AdSdk::AdInfo&) { got.push_back("closed"); };
    sdk.SetRewardedListener(l);
    bool initDone = false;
    // The callback is held for a later frame, even though nothing has to be waited for.
    sdk.Init("key", {Unit::RewardedVideo}, [&] { initDone = true; });
    EXPECT_FALSE(initDone);
    // Due 2.0 seconds from now: stepping 1.9 leaves it pending, and a further 0.2 passes it.
    // Readiness changes with the delivery, not when the note is queued.
    sdk.Then(Unit::RewardedVideo, Note::Ready, 2.0);
    EXPECT_TRUE(got.empty());
    engine.StepSeconds(1.9);
    EXPECT_TRUE(initDone);
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(sdk.IsRewardedReady());
    engine.StepSeconds(0.2);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(sdk.IsRewardedReady());
    sdk.ShowRewarded("Revival");
    EXPECT_FALSE(sdk.IsRewardedReady());
    // Neither note has a delay, so they arrive in the order queued, with the close ahead of the
    // reward. The reward carries the placement given to ShowRewarded.
    sdk.Then(Unit::RewardedVideo, Note::Closed).Then(Unit::RewardedVideo, Note::ShowSucceeded);
    EXPECT_EQ(got.size(), 1u);
    engine.StepFrames(3);
    // The first entry holds a clock reading, so it is compared with itself; only the two after it
    // are really checked.
    EXPECT_EQ(got, (std::vector<std::string>{got[0], "closed", "reward Revival"}));
    EXPECT_EQ(sdk.pending(), 0u);
    EXPECT_EQ(sdk.Count("ShowRewarded Revival"), 1);
}

TEST(ScriptedAdSdk, ADestroyedNetworkDeliversNothing) {
    TempDir dir;
    Engine engine(TestEngineOptions(dir.path()));
    int calls = 0;
    {
        // The inner scope destroys the network while its note is still a second away. The engine
        // then runs past that time, and a delivery left behind would raise the count or touch the
        // dead object.
        ScriptedAdSdk sdk;
        AdSdk::FormatListener l;
        l.onReady = [&](const AdSdk::AdInfo&) { ++calls; };
        sdk.SetInterstitialListener(l);
        sdk.Then(Unit::Interstitial, Note::Ready, 1);
    }
    engine.StepSeconds(2);
    EXPECT_EQ(calls, 0);
}

} // namespace
