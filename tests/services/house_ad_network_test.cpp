/*
 * Runs the house ad network on a manual clock and checks what it reports, when, and what stands on
 * the screen meanwhile. Most tests follow one path: start, load, show, wait, close, then compare
 * the recorded notifications in order. These arrive on a step after their cause, which is why a
 * step comes before most checks. The failure codes tell the causes apart: 508 for a load before
 * start-up, 509 for no ad to give, 510 for a show while another is up and 520 for no connection.
 * Waits are chosen just short of and just past a deadline, so changing a default duration in the
 * network moves these tests too.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/PlatformInstall.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "house_ad_fixture.h"

using ::testing::ElementsAre;

class HouseAdNetworkTest : public HouseAdFixture {
  protected:
    // Press and release fall in separate frames, so the code under test sees the key go down in
    // one frame and up in the next.
    void Key(KeyCode key) {
        ASSERT_TRUE(Input::InjectKey(key, true));
        engine().Step();
        ASSERT_TRUE(Input::InjectKey(key, false));
        engine().Step();
    }
};

namespace {
// A screen's back key, as the game's screens take it: only when no panel holds the keys.
class BackKeyWatcher : public Component {
  public:
    // Counts the presses that reached the screen below, which should be none while a card is up.
    int backs = 0;
    void Update() override {
        if (!EventSystem::Current()->focusScope() && Input::GetBackDown()) ++backs;
    }
};
} // namespace

TEST_F(HouseAdNetworkTest, StartsOnALaterFrameAndLoadsInTheSetTimeAtTheFillRate) {
    struct Case {
        double fillRate;
        const char* result;
    };
    // A fill rate of 1 fills every load and a rate of 0 none, so neither case depends on chance.
    // The failure takes the same load time as the success.
    for (const Case& c : {Case{1.0, "rewarded ready room"}, Case{0.0, "rewarded loadFailed 509"}}) {
        SCOPED_TRACE(c.fillRate);
        // Destroys the network of the case before, so that two are never alive together.
        network_.reset();
        HouseAdSettings s;
        s.loadSeconds = 1.5;
        s.fillRate = c.fillRate;
        s.online = [] { return true; };
        network_ = std::make_unique<HouseAdNetwork>(s);
        network_->SetRewardedListener(Listener("rewarded"));
        bool started = false;
        Call([&] { network_->Init("", {AdSdk::Unit::RewardedVideo}, [&] { started = true; }); });
        // Init must not call back from inside itself; the callback is due on the next step.
        EXPECT_FALSE(started);
        engine().Step();
        ASSERT_TRUE(started);

        events.clear();
        Call([&] { network_->LoadRewarded(); });
        // 1.4 s is 84 steps, short of the 90 that a load of 1.5 s takes. The further 0.2 s adds 12
        // and goes past it.
        Wait(1.4);
        EXPECT_TRUE(events.empty());
        EXPECT_FALSE(network_->IsRewardedReady());
        Wait(0.2);
        EXPECT_THAT(events, ElementsAre(c.result));
        EXPECT_EQ(network_->IsRewardedReady(), c.fillRate > 0);
    }
}

TEST_F(HouseAdNetworkTest, ALoadBeforeStartUpFailsAndAShowOfNothingLoadedFails) {
    // Built by hand because Start would run Init, and this case needs a network that has not been
    // initialised.
    network_ = std::make_unique<HouseAdNetwork>(QuickSettings());
    network_->SetInterstitialListener(Listener("inter"));
    Call([&] { network_->LoadInterstitial(); });
    engine().Step();
    EXPECT_THAT(events, ElementsAre("inter loadFailed 508"));

    events.clear();
    // Replaces the network with a started one and clears the record, so the second half begins
    // afresh.
    Start();
    Call([&] { network_->ShowInterstitial("Pause_Home"); });
    EXPECT_TRUE(events.empty());
    engine().Step();
    EXPECT_THAT(events, ElementsAre("inter showFailed 509"));
    EXPECT_FALSE(network_->showing());
}

TEST_F(HouseAdNetworkTest, InterstitialOpensSucceedsAndClosesOnlyAfterTheDelay) {
    Start();
    LoadReady(false);
    Call([&] { network_->ShowInterstitial("Pause_Home"); });
    EXPECT_TRUE(network_->showing());
    // Showing uses up the loaded ad at once, so another show needs another load.
    EXPECT_FALSE(network_->IsInterstitialReady());
    engine().Step();
    // An interstitial counts as succeeded as soon as it opens. A rewarded ad holds that
    // notification back until its countdown ends.
    EXPECT_THAT(events, ElementsAre("inter opened", "impression interstitial", "inter succeeded Pause_Home"));

    events.clear();
    // With the step above this is about 2.8 s into the card, and the wait further down brings it
    // to about 3.15 s. The close button has to appear between the two.
    Wait(2.8);
    EXPECT_FALSE(Find("HouseAdClose"));
    ClickAt({500, 40}); // where it will be: nothing there yet
    // The back key is bound by the same delay as the button and must not offer a way round it.
    network_->Back();
    engine().Step();
    EXPECT_TRUE(network_->showing());
    Wait(0.3);
    ASSERT_TRUE(Find("HouseAdClose"));
    ClickOn("HouseAdClose");
    engine().Step();
    EXPECT_THAT(events, ElementsAre("inter closed"));
    EXPECT_FALSE(network_->showing());
    engine().Step();
    // The card's object is looked for one step after the close, when its removal has taken effect.
    EXPECT_FALSE(GameObject::Find("HouseAdCard"));
}

TEST_F(HouseAdNetworkTest, RewardedGrantsAtTheEndOfTheCountdownThenCloses) {
    Start();
    LoadReady(true);
    Call([&] { network_->ShowRewarded("Revival"); });
    engine().Step();
    EXPECT_THAT(events, ElementsAre("rewarded opened", "impression rewarded_video"));

    events.clear();
    Wait(3.5);
    auto* status = GameObject::Find("HouseAdStatus")->GetComponent<Text>();
    // The countdown is 8 s and the text rounds up: after about 3.5 s some 4.5 s are left, which
    // shows as 5.
    EXPECT_EQ(status->text, "Reward in 5 s");
    // This leads to about 7.9 s with no reward yet. The next 0.2 s crosses the 8 s mark.
    Wait(4.4);
    EXPECT_TRUE(events.empty());
    Wait(0.2);
    EXPECT_THAT(events, ElementsAre("rewarded succeeded Revival"));
    EXPECT_EQ(status->text, "Reward earned!");

    events.clear();
    // Once the reward is granted, closing asks no question.
    ClickOn("HouseAdClose");
    engine().Step();
    EXPECT_THAT(events, ElementsAre("rewarded closed"));
}

TEST_F(HouseAdNetworkTest, AnEarlyCloseAsksAndGivingUpGrantsNothing) {
    Start();
    LoadReady(true);
    Call([&] { network_->ShowRewarded("gameover_x_coin"); });
    Wait(2);
    // Drops the opened and impression notes, so the comparison at the end covers only what the
    // close caused.
    events.clear();
    ClickOn("HouseAdClose");
    EXPECT_TRUE(network_->questionShown());
    // Return answers the question with its safe button, which the focus sits on.
    EXPECT_EQ(events_->focusScope(), GameObject::Find("HouseAdCard"));
    ClickOn("HouseAdGiveUp");
    // Longer than the whole countdown, so a reward that was still running after the player gave up
    // would show in the record.
    Wait(10);
    EXPECT_THAT(events, ElementsAre("rewarded closed"));
    EXPECT_FALSE(network_->showing());
}

TEST_F(HouseAdNetworkTest, KeepWatchingPausesTheCountdownAndTheRewardComesLater) {
    Start();
    LoadReady(true);
    Call([&] { network_->ShowRewarded("Revival"); });
    engine().Step();
    events.clear();
    // About 6 of the 8 seconds are used up here, which leaves 2 for after the question.
    Wait(6);
    network_->Back(); // the back key asks as the close button does
    ASSERT_TRUE(network_->questionShown());
    // Had the countdown run on, it would have reached 11 s and granted the reward behind the
    // question.
    Wait(5); // the countdown waits for the answer
    // Submits without selecting anything first, so it relies on the question giving the focus to
    // its keep watching button.
    events_->Submit();
    engine().Step();
    EXPECT_FALSE(network_->questionShown());
    EXPECT_TRUE(events.empty());
    // 6 s and 1.8 s make about 7.8 s of watching, still too little. Another 0.4 s passes 8 s, and
    // the reward is due.
    Wait(1.8);
    EXPECT_TRUE(events.empty());
    Wait(0.4);
    EXPECT_THAT(events, ElementsAre("rewarded succeeded Revival"));
    network_->Back();
    engine().Step();
    EXPECT_THAT(events, ElementsAre("rewarded succeeded Revival", "rewarded closed"));
}

TEST_F(HouseAdNetworkTest, WithoutAConnectionLoadsFailAndARewardedShowFailsWith520) {
    Start();
    // Loaded while still online. Its show fails below all the same, because the connection is
    // checked again at the time of the show.
    LoadReady(false);
    online_ = false;
    Call([&] { network_->LoadRewarded(); });
    Wait(1);
    EXPECT_THAT(events, ElementsAre("rewarded loadFailed 520"));
    events.clear();
    Call([&] {
        // No rewarded ad is loaded at this point, yet the code is 520 and not 509: the missing
        // connection is reported ahead of the missing ad.
        network_->ShowRewarded("Revival");
        network_->ShowInterstitial("Pause_Home");
    });
    engine().Step();
    EXPECT_THAT(events, ElementsAre("rewarded showFailed 520", "inter showFailed 520"));
    EXPECT_FALSE(network_->showing());
}

TEST_F(HouseAdNetworkTest, TheOfflineSwitchOfTheGameCountsAsNoConnection) {
    HouseAdSettings s = QuickSettings();
    // With no check of its own the network has to fall back on the application's offline switch.
    // Start is avoided here because it would fill this in with online_.
    s.online = {};
    network_ = std::make_unique<HouseAdNetwork>(s);
    network_->SetRewardedListener(Listener("rewarded"));
    Application::offline(true);
    network_->Init("", {AdSdk::Unit::RewardedVideo}, {});
    engine().Step();
    network_->LoadRewarded();
    Wait(1);
    network_->ShowRewarded("Revival");
    engine().Step();
    EXPECT_THAT(events, ElementsAre("rewarded loadFailed 520", "rewarded showFailed 520"));
}

TEST_F(HouseAdNetworkTest, LearnMoreOpensTheStoreAndPostsClicked) {
    HouseAdSettings s = QuickSettings();
    s.storeUrl = "https://play.google.com/store/apps/details?id=com.starfall.shuffle";
    Start(s);
    LoadReady(false);
    network_->ShowInterstitial("Pause_Home");
    engine().Step();
    events.clear();
    ClickOn("HouseAdLearnMore");
    engine().Step();
    // The address arrives unchanged and exactly once.
    EXPECT_THAT(opened_, ElementsAre(s.storeUrl));
    EXPECT_THAT(events, ElementsAre("inter clicked"));
    // A click on the advert does not end the show.
    EXPECT_TRUE(network_->showing()); // the player comes back to the card
}

TEST_F(HouseAdNetworkTest, AHeadlessRunOpensNoBrowser) {
    Application::openUrlsForReal(false);
    // An earlier test may have opened an address, so the check is that this value stays the same,
    // not that it is empty.
    const std::string before = Application::lastOpenedUrl();
    HouseAdSettings s = QuickSettings();
    s.storeUrl = "https://example.com/house-ad-store";
    s.online = [] { return true; };
    // Made without Start, which would put a recorder in place of the openUrl setting, the very
    // path this test is about.
    HouseAdNetwork network(s);
    network.Init("", {AdSdk::Unit::Interstitial}, {});
    engine().Step();
    network.LoadInterstitial();
    Wait(1);
    network.ShowInterstitial("p");
    // Begins just before the click, so the message found below comes from it.
    LogCapture log;
    ClickOn("HouseAdLearnMore");
    EXPECT_EQ(Application::lastOpenedUrl(), before);
    EXPECT_TRUE(
        log.Contains(LogLevel::Log, "A headless run opens no browser: https://example.com/house-ad-store"));
    // The switch is static, so it is put back for the tests that follow.
    Application::openUrlsForReal(true);
}

TEST_F(HouseAdNetworkTest, NothingUnderTheCardReactsWhileItShows) {
    // A screen of the game with a button over all of it.
    GameObject* screen = GameObject::CreateUI("GameScreen");
    // A high sorting order for a game screen; the card has to come out above it.
    screen->AddComponent<Canvas>()->sortingOrder = 500;
    screen->AddComponent<CanvasScaler>();
    GameObject* under = GameObject::CreateUI("Under", screen);
    under->rectTransform()->StretchToParent();
    under->AddComponent<Image>();
    auto* button = under->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add({&clicks, [&] { ++clicks; }});
    // Selects the covered button beforehand. If the card did not take the selection over, the
    // submits below would press it.
    events_->SetSelectedGameObject(under);

    Start();
    LoadReady(false);
    network_->ShowInterstitial("Pause_Home");
    engine().Step();
    // The centre, two opposite corners and a point near the bottom of the 540 x 960 screen, so a
    // gap at an edge of the card would be found.
    for (Vector2 p : {Vector2{270, 480}, Vector2{20, 20}, Vector2{520, 940}, Vector2{270, 900}})
        ClickAt(p);
    events_->Submit(); // Return goes to the card's own button
    // Moving the selection must stay within the card too, or the second submit would land on the
    // button underneath.
    events_->Navigate(MoveDirection::Down);
    events_->Submit();
    engine().Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(network_->showing());

    Wait(3);
    network_->Back();
    engine().Step();
    ASSERT_FALSE(network_->showing());
    // The same click now gets through, which proves that the zero above was the card's doing and
    // not a button that could not be pressed.
    ClickAt({270, 480});
    EXPECT_EQ(clicks, 1);
}

TEST_F(HouseAdNetworkTest, EveryImpressionIsReportedWithNoRevenue) {
    Start();
    LoadReady(false);
    network_->ShowInterstitial("Pause_Home");
    Wait(3.2);
    network_->Back();
    LoadReady(true);
    network_->ShowRewarded("Revival");
    // Past the 8 s countdown, so the back key closes the card without asking.
    Wait(8.5);
    network_->Back();
    network_->LoadBanner(AdSdk::BannerPosition::Bottom);
    Wait(1);
    ASSERT_EQ(impressions_.size(), 3u);
    const char* units[] = {"interstitial", "rewarded_video", "banner"};
    // All formats draw from one rotation of cards: the first ad gets "room", the second "wheel"
    // and the third "skins", whatever their kind.
    const char* cards[] = {"room", "wheel", "skins"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(impressions_[i].adUnit, units[i]);
        EXPECT_EQ(impressions_[i].adNetwork, "house");
        EXPECT_EQ(impressions_[i].instanceName, cards[i]);
        // The revenue must be present and zero. A missing value is a different answer, and
        // dereferencing it would be invalid.
        ASSERT_TRUE(impressions_[i].revenue);
        EXPECT_EQ(*impressions_[i].revenue, 0.0);
    }
}

TEST_F(HouseAdNetworkTest, BannerIsAStripAtItsEdgeThatShowsHidesAndGoes) {
    Start();
    for (auto [position, top] :
         {std::pair{AdSdk::BannerPosition::Bottom, false}, std::pair{AdSdk::BannerPosition::Top, true}}) {
        SCOPED_TRACE(top);
        events.clear();
        network_->LoadBanner(position);
        Wait(0.6);
        ASSERT_EQ(events.size(), 2u);
        // Searching backwards from position 0 makes this a test of the prefix. The name of the
        // card after it is left open.
        EXPECT_EQ(events[1].rfind("banner loaded ", 0), 0u) << events[1];
        ASSERT_TRUE(network_->bannerShown());
        GameObject* strip = GameObject::Find("Strip");
        ASSERT_TRUE(strip);
        UISystem::Current().UpdateLayout();
        Rect r = RectTransformUtility::PixelRect(*strip->rectTransform());
        // The strip is 68 units high on a 1280 unit layout, which is 51 pixels on a screen of 960.
        EXPECT_NEAR(r.height, 960 * 68.0 / 1280.0, 1.0);
        EXPECT_NEAR(r.width, 540, 1.0);
        // At the top the strip's upper edge lies at 0; at the bottom its lower edge, y plus
        // height, lies at 960.
        EXPECT_NEAR(top ? r.y : r.y + r.height, top ? 0 : 960, 1.0);

        // Hiding keeps the object, so showing it again needs no load. Destroying removes it, and
        // the next round has to load anew.
        network_->HideBanner();
        EXPECT_FALSE(strip->activeInHierarchy());
        network_->DisplayBanner();
        EXPECT_TRUE(strip->activeInHierarchy());
        network_->DestroyBanner();
        engine().Step();
        EXPECT_FALSE(GameObject::Find("Strip"));
        EXPECT_FALSE(network_->bannerShown());
    }
    online_ = false;
    events.clear();
    network_->LoadBanner(AdSdk::BannerPosition::Bottom);
    Wait(0.6);
    EXPECT_THAT(events, ElementsAre("banner loadFailed 520"));
}

TEST_F(HouseAdNetworkTest, ASecondShowWhileOneIsUpFails) {
    Start();
    LoadReady(false);
    LoadReady(true);
    network_->ShowInterstitial("Pause_Home");
    network_->ShowRewarded("Revival");
    engine().Step();
    // Searched for rather than compared as a whole, because the interstitial's own notifications
    // are in the record as well.
    EXPECT_TRUE(Saw("rewarded showFailed 510"));
    // The refused show has not used up the loaded ad.
    EXPECT_TRUE(network_->IsRewardedReady());
}

TEST_F(HouseAdNetworkTest, AFreshRuntimeStartsWithNothingOnScreen) {
    Start();
    LoadReady(true);
    LoadReady(false);
    network_->ShowInterstitial("Pause_Home");
    engine().Step();
    ASSERT_TRUE(network_->showing());
    // Detached by hand because the runtime is about to be replaced while the network object lives
    // on.
    UISystem::Current().Detach();
    Restart();
    events.clear();
    // The card of the runtime before does not block a show, and the ad loaded then is still there.
    network_->ShowRewarded("Revival");
    engine().Step();
    // The exact list also shows that the interstitial lost with the old runtime sends no late
    // notification into the new one.
    EXPECT_THAT(events, ElementsAre("rewarded opened", "impression rewarded_video"));
    EXPECT_TRUE(GameObject::Find("HouseAdCard"));
}

TEST_F(HouseAdNetworkTest, TheKeysGoToTheCardAndNothingUnderItTakesThem) {
    InstallPlatform(engine(), true);
    Start();
    LoadReady(true);
    // Updated after the network's own ticker, as a screen built later is.
    auto* watcher = GameObject::Create("Screen")->AddComponent<BackKeyWatcher>();
    network_->ShowRewarded("Revival");
    Wait(1);
    events.clear();
    // Too early for the reward, so this Escape raises the question instead of closing the card.
    Key(KeyCode::Escape);
    EXPECT_TRUE(network_->questionShown());
    Key(KeyCode::Return); // the question's default: keep watching
    EXPECT_FALSE(network_->questionShown());
    // Together with the second before the question this makes about 9 s, enough for the 8 s
    // countdown.
    Wait(8);
    EXPECT_THAT(events, ElementsAre("rewarded succeeded Revival"));
    Key(KeyCode::Escape);
    engine().Step();
    EXPECT_FALSE(network_->showing());
    EXPECT_THAT(events, ElementsAre("rewarded succeeded Revival", "rewarded closed"));
    // Covers the Escape that closed the card as well: that one press must not also go back on the
    // screen beneath.
    EXPECT_EQ(watcher->backs, 0);
    Key(KeyCode::Escape);
    // With the card gone the next press does reach the screen, so the watcher was working all
    // along.
    EXPECT_EQ(watcher->backs, 1);
}

TEST_F(HouseAdNetworkTest, TheTextsComeFromTheGamesLookup) {
    HouseAdSettings s = QuickSettings();
    // Receives a key and the English text. Returning the English for an unknown key is what leaves
    // "Learn more" untranslated below.
    s.text = [](const std::string& key, const std::string& english) {
        if (key == "ui_houseAd_rewardIn") return std::string("Belohnung in {0} s");
        if (key == "ui_houseAd_close") return std::string("Schließen");
        return english;
    };
    Start(s);
    LoadReady(true);
    network_->ShowRewarded("Revival");
    Wait(0.5);
    // After half a second 7.5 s are left, which rounds up to 8 and takes the place of {0} in the
    // translated text.
    EXPECT_EQ(GameObject::Find("HouseAdStatus")->GetComponent<Text>()->text, "Belohnung in 8 s");
    EXPECT_EQ(GameObject::Find("HouseAdClose")
                  ->transform()
                  .Find("Face/Label")
                  ->gameObject()
                  .GetComponent<Text>()
                  ->text,
              "Schließen");
    EXPECT_EQ(GameObject::Find("HouseAdLearnMore")
                  ->transform()
                  .Find("Face/Label")
                  ->gameObject()
                  .GetComponent<Text>()
                  ->text,
              "Learn more");
}
