// The ads manager and the live adapter on the scripted network and the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/ads/AdsManager.h"
#include "game/ads/IronHelper.h"
#include "game/ads/UIGDPRConsent.h"
#include "game/analytics/FirebaseManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventPayload.h"
#include "game/data/DataManager.h"
#include "services/ScriptedAdSdk.h"
#include "support/engine_fixture.h"

namespace {

using Outcome = std::pair<AdEvent, AdType>;
using Note = ScriptedAdSdk::Note;
using Unit = AdSdk::Unit;

// Puts a scripted network in place of a real one and runs the manager's start-up, so each test
// begins with both ad formats requested but not yet loaded. A test queues network notes with Then,
// steps the engine to have them delivered, and reads the answers that Record collected in
// outcomes.
class AdsFlow : public EngineFixture {
  protected:
    AdsFlow() {
        GameObject* root = GameObject::Create("Services");
        root->AddComponent<DataManager>();
        DataManager::Load();
        GameObject::Create("Firebase")->AddComponent<FirebaseManager>()->initAtStart = false;
        auto owned = std::make_unique<ScriptedAdSdk>();
        // Ownership moves to AdSdk on the next line. This plain pointer stays usable until the
        // destructor uninstalls the network.
        sdk = owned.get();
        AdSdk::Install(std::move(owned));
        Application::offline(false);
        // Must come before the next line, which uses the instance.
        AdsManager::CheckInstance();
        AdsManager::instance->StartRoutine(AdsManager::DOInit());
        // Gives the start-up routine time to finish before the test body runs.
        engine().StepSeconds(1);
        // Subscribed after start-up, so the events of the first loads are not in rewardStates. The
        // handler uses this, so the subscription is kept in a member that ends with the fixture.
        states = AdsManager::OnStateChanged.Subscribe(
            {this, [this](AdType t, AdEvent e, const std::string&, const std::string&) {
                 if (t == AdType::Reward) rewardStates.push_back(e);
             }});
    }
    // The installed network is global state. The body runs before the members and the base fixture
    // are destroyed, so the network is gone before the rest is torn down.
    ~AdsFlow() override { AdSdk::Uninstall(); }
    // Every answer is appended, so a request answered twice shows up as a second entry. The
    // callback holds this and must not outlive the fixture.
    AdsManager::AdsCallback Record() {
        return [this](AdEvent e, AdType t) { outcomes.emplace_back(e, t); };
    }
    void Step(double seconds) { engine().StepSeconds(seconds); }
    // Real seconds, also while an ad holds the time scale at 0.
    void StepReal(double seconds) {
        // The small reduction absorbs rounding: if the summed frame times end a hair below the
        // target, no extra frame is run.
        const double until = Time::realtimeSinceStartup() + seconds - 1e-9;
        engine().StepUntil([&] { return Time::realtimeSinceStartup() >= until; });
    }
    // Looks at state events, not at the caller's answers, because a close on its own does not
    // answer the request.
    bool RewardClosed() const {
        return std::find(rewardStates.begin(), rewardStates.end(), AdEvent::Close) != rewardStates.end();
    }
    ScriptedAdSdk* sdk = nullptr;
    Subscription states;
    std::vector<AdEvent> rewardStates;
    std::vector<Outcome> outcomes;
    LogCapture log;
};

TEST_F(AdsFlow, StartUpStartsTheSdkAndLoadsBothFormats) {
    EXPECT_TRUE(AdsManager::IsInit);
    EXPECT_EQ(sdk->Count("LoadRewarded"), 1);
    EXPECT_EQ(sdk->Count("LoadInterstitial"), 1);
    // The scripted network records its calls as text including the argument, so this counts calls
    // made with 1.
    EXPECT_EQ(sdk->Count("SetNetworkTracking 1"), 1);
}

TEST_F(AdsFlow, RewardBeforeCloseAnswersOnceAndCounts) {
    sdk->Then(Unit::RewardedVideo, Note::Ready);
    Step(0.1);
    AdsManager::ShowVideoReward(Record(), "Revival", "default");
    EXPECT_TRUE(outcomes.empty()); // nothing inside the call
    // The game is held from the moment the show is requested. Scaled time stands still from here,
    // which is why the wait below uses StepReal.
    EXPECT_EQ(Time::timeScale(), 0);
    sdk->Then(Unit::RewardedVideo, Note::ShowSucceeded).Then(Unit::RewardedVideo, Note::Closed);
    StepReal(0.5);
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{AdEvent::ShowSuccess, AdType::Reward}}));
    EXPECT_TRUE(RewardClosed());
    // The reward is counted twice over, in the manager's running total and in the player's data,
    // and each must rise by exactly one.
    EXPECT_EQ(AdsManager::totalRewardSuccess, 1);
    EXPECT_EQ(DataManager::UserData()->TotalAdRewarded(), 1);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(log.Contains("Show Ads success!"));
}

TEST_F(AdsFlow, RewardAfterCloseStillReachesTheCallerOnce) {
    sdk->Then(Unit::RewardedVideo, Note::Ready);
    Step(0.1);
    AdsManager::ShowVideoReward(Record(), "gameover_x_coin", "default");
    // The close comes first. It raises the close event but leaves the request open, so a reward
    // note arriving 0.2 s later can still answer it.
    sdk->Then(Unit::RewardedVideo, Note::Closed);
    StepReal(0.2);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(RewardClosed());
    sdk->Then(Unit::RewardedVideo, Note::ShowSucceeded);
    StepReal(0.2);
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{AdEvent::ShowSuccess, AdType::Reward}}));
}

TEST_F(AdsFlow, ShowFailureCodesMapToOneResult) {
    struct Case {
        int code;
        AdEvent expected;
    };
    // One code has a result of its own; 509 stands for the ordinary failure.
    const Case cases[] = {{AdSdk::kNoInternetCode, AdEvent::ShowNoInternet}, {509, AdEvent::ShowFailed}};
    for (const Case& c : cases) {
        outcomes.clear();
        // Each round loads a fresh ad, and outcomes was cleared, so a late answer from the first
        // round would show up in the second.
        sdk->Then(Unit::RewardedVideo, Note::Ready);
        Step(0.1);
        AdsManager::ShowVideoReward(Record(), "free_gift", "default");
        sdk->Then(Unit::RewardedVideo, Note::ShowFailed, 0, {c.code, "failed"});
        StepReal(0.2);
        EXPECT_EQ(outcomes, (std::vector<Outcome>{{c.expected, AdType::Reward}})) << c.code;
        // A failed show must let the game run again just as a close does.
        EXPECT_EQ(Time::timeScale(), 1);
    }
}

TEST_F(AdsFlow, FourLoadFailuresGiveThreeReloadsFifteenSecondsApart) {
    // Start-up has already asked for one load, so reloads are counted from here.
    const int before = sdk->Count("LoadRewarded");
    std::vector<int> loadsAt;
    for (int i = 0; i < 4; ++i) {
        sdk->Then(Unit::RewardedVideo, Note::LoadFailed, 0, {509, "no fill"});
        StepReal(0.1);
        // The failure arrives within the first 0.1 s, so about 14.9 s have passed after this step
        // and the reload is not yet due; the next 0.2 s carry it past 15 s. For i = 0 the count
        // goes from before + 0 to before + 1. For i = 3 both limits are before + 3, so the fourth
        // failure starts nothing.
        StepReal(14.8);
        EXPECT_EQ(sdk->Count("LoadRewarded"), before + std::min(i, 3)) << "too early after failure " << i;
        StepReal(0.2);
        EXPECT_EQ(sdk->Count("LoadRewarded"), before + std::min(i + 1, 3)) << "after failure " << i;
    }
    // Four more intervals without a load show that the retries have stopped and are not just late.
    StepReal(60);
    EXPECT_EQ(sdk->Count("LoadRewarded"), before + 3);
}

TEST_F(AdsFlow, ABackgroundLoadFailureDoesNotResumeAPausedGame) {
    Time::timeScale(0); // the player paused
    sdk->Then(Unit::Interstitial, Note::LoadFailed, 0, {509, "no fill"});
    StepReal(0.2);
    // No ad was showing, so the failure has no hold of its own to release. Setting the scale to 1
    // here would end the player's pause.
    EXPECT_EQ(Time::timeScale(), 0);
    Time::timeScale(1);
}

TEST_F(AdsFlow, AClickMakesEveryLaterClosePostBackFromStore) {
    // Counts the posts over two ads, of which only the first is clicked.
    int posts = 0;
    Subscription sub = EventDispatcher::Instance()->Subscribe<EventID::OnBackFromStore>(
        EventCallback<EventID::OnBackFromStore>(this, [&posts] { ++posts; }));
    sdk->Then(Unit::Interstitial, Note::Ready);
    Step(0.1);
    // Forced, so the pacing time test cannot turn the request away.
    AdsManager::ShowInterstitial(Record(), "Pause_Home", "default", true);
    sdk->Then(Unit::Interstitial, Note::ShowSucceeded)
        .Then(Unit::Interstitial, Note::Clicked)
        .Then(Unit::Interstitial, Note::Closed);
    StepReal(0.5);
    EXPECT_EQ(posts, 1);
    sdk->Then(Unit::RewardedVideo, Note::Ready);
    StepReal(0.1);
    AdsManager::ShowVideoReward(Record(), "Revival", "default");
    sdk->Then(Unit::RewardedVideo, Note::Closed);
    StepReal(0.2);
    // This ad was not clicked. Its close still posts, because the click on the earlier
    // interstitial is remembered.
    EXPECT_EQ(posts, 2);
    // The rewarded ad closed without a reward note, so it has given no answer by now and only the
    // interstitial is listed.
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{AdEvent::ShowSuccess, AdType::Inter}}));
}

TEST_F(AdsFlow, OfflineNotReadyRewardedAnswersNoInternet) {
    Application::offline(true);
    AdsManager::ShowVideoReward(Record(), "Revival", "default");
    // Can be restored before the checks because the request was answered inside the call. The last
    // check needs the connection back.
    Application::offline(false);
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{AdEvent::ShowNotAvailable, AdType::Reward}}));
    EXPECT_EQ(AdsManager::InternetStatus(), "Wifi");
}

TEST_F(AdsFlow, ImpressionWithoutRevenueLogsZero) {
    // The two empty optionals mean the impression arrives without a revenue, which must come out
    // as 0.00000 and not suppress the line.
    sdk->ThenImpression({"interstitial", "house", "house_card", std::nullopt, std::nullopt, "US"});
    Step(0.1);
    EXPECT_TRUE(log.Contains("--------> ad_impression IRON house interstitial house_card 0.00000 USD"));
}

TEST_F(AdsFlow, RegexStringSplitsCapitalsInsideWords) {
    // The V follows a letter, so it gets an underscore before it is lowered. A capital at the
    // start of the text or after a space is only lowered, as in the next two cases.
    EXPECT_EQ(AdsManager::RegexString("RewardedVideo"), "rewarded_video");
    EXPECT_EQ(AdsManager::RegexString("Wifi"), "wifi");
    EXPECT_EQ(AdsManager::RegexString("ad Network"), "ad network");
    EXPECT_EQ(AdsManager::RegexString(""), "");
}

// A consent popup that registers and then waits hidden, as the root scene builds it.
UIGDPRConsent* AddConsentPopup() {
    // Removes an answer stored by an earlier round, which would keep the popup from asking.
    PlayerPrefs::DeleteKey("gdpr_consent");
    GameObject* obj = GameObject::Create("GDPRConsent");
    UIGDPRConsent* popup = obj->AddComponent<UIGDPRConsent>();
    obj->SetActive(false);
    return popup;
}

// Only an ad about to show asks; it waits for the answer, then shows; either answer is stored,
// passed to the network and raised, and a stored answer is not asked again.
TEST_F(AdsFlow, TheFirstAdToShowWaitsForTheConsentAnswer) {
    // The second round starts with the first round's answer in the preferences, so it also relies
    // on AddConsentPopup to clear it.
    for (bool allow : {true, false}) {
        outcomes.clear();
        UIGDPRConsent* popup = AddConsentPopup();
        GameObject* popupObj = &popup->gameObject();
        int changed = 0;
        // Declared after the counter, so it is released first and the handler cannot reach a
        // counter that is gone.
        Subscription sub = popup->onChangedConsent.Subscribe({this, [&changed] { ++changed; }});

        AdsManager::ShowVideoReward(Record(), "Revival", "default"); // nothing loaded: nothing to ask for
        EXPECT_EQ(outcomes, (std::vector<Outcome>{{AdEvent::ShowNotAvailable, AdType::Reward}}));
        EXPECT_FALSE(popupObj->activeSelf());

        outcomes.clear();
        sdk->Then(Unit::RewardedVideo, Note::Ready);
        Step(0.1);
        // The network's record runs on through both rounds, so shows are compared with a count
        // taken just before. The consent calls below differ in text between the rounds and can be
        // compared with 1.
        const int shows = sdk->Count("ShowRewarded Revival");
        AdsManager::ShowVideoReward(Record(), "Revival", "default");
        // Two seconds without an answer: the request must neither time out nor go ahead.
        StepReal(2);
        EXPECT_TRUE(popupObj->activeSelf()) << allow;
        EXPECT_EQ(sdk->Count("ShowRewarded Revival"), shows); // held until the answer
        EXPECT_TRUE(outcomes.empty());

        allow ? popup->Ins_AllowConsent() : popup->Ins_WontAllowConsent();
        EXPECT_EQ(changed, 1);
        EXPECT_FALSE(popupObj->activeSelf());
        EXPECT_EQ(sdk->Count(allow ? "SetConsent 1" : "SetConsent 0"), 1);
        EXPECT_TRUE(UIGDPRConsent::HasChoice());
        EXPECT_EQ(UIGDPRConsent::Choice(), allow);
        // The held request is resumed by the engine, so it gets a moment before the show is
        // counted.
        Step(0.1);
        EXPECT_EQ(sdk->Count("ShowRewarded Revival"), shows + 1);
        sdk->Then(Unit::RewardedVideo, Note::ShowSucceeded).Then(Unit::RewardedVideo, Note::Closed);
        StepReal(0.5);
        EXPECT_EQ(outcomes, (std::vector<Outcome>{{AdEvent::ShowSuccess, AdType::Reward}}));

        // Asked once: the next ad shows at once.
        outcomes.clear();
        sdk->Then(Unit::Interstitial, Note::Ready);
        Step(0.1);
        const int inters = sdk->Count("ShowInterstitial Pause_Home");
        AdsManager::ShowInterstitial(Record(), "Pause_Home", "default", true);
        EXPECT_FALSE(popupObj->activeSelf());
        // Checked without a step: with an answer stored, the show reaches the network inside the
        // call.
        EXPECT_EQ(sdk->Count("ShowInterstitial Pause_Home"), inters + 1);
        sdk->Then(Unit::Interstitial, Note::ShowSucceeded).Then(Unit::Interstitial, Note::Closed);
        StepReal(0.5);
        EXPECT_EQ(outcomes, (std::vector<Outcome>{{AdEvent::ShowSuccess, AdType::Inter}}));
        EXPECT_EQ(changed, 1);
        // The popup has to be gone before the next round adds its own, and the step after this
        // lets the destruction finish.
        Destroy(popupObj);
        Step(0.1);
    }
}

// No banner goes up before the answer; afterwards it does.
TEST_F(AdsFlow, ABannerWaitsForTheConsentAnswer) {
    UIGDPRConsent* popup = AddConsentPopup();
    sdk->Then(Unit::Banner, Note::BannerLoaded);
    Step(0.1);
    AdsManager::ShowBanner();
    // The banner is loaded by now, so only the open consent question holds it back.
    EXPECT_EQ(sdk->Count("DisplayBanner"), 0);
    EXPECT_FALSE(popup->gameObject().activeSelf()); // a banner does not ask
    popup->Ins_AllowConsent();
    // The earlier request is made again after the answer, and by then exactly one display call has
    // been recorded.
    AdsManager::ShowBanner();
    EXPECT_EQ(sdk->Count("DisplayBanner"), 1);
}

} // namespace
