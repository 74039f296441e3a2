#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/autoplay/DodgePlanner.h"
#include "game/core/GameState.h"

class Button;
class Engine;
class UIMainScreen;
class UIPopupSkin;
class UISkinChild;

// A built-in player for --autoplay. It plays as a person would and only through the inputs a
// person has: mouse clicks on the buttons it can see (queued as platform events, so they travel
// the same path as real ones) and the arrow keys. It presses Play, acknowledges the tutorial,
// dodges meteorites and goes for hearts, pauses and resumes now and then, and from the result
// screen restarts or goes back to the menu. Between runs it drops in on the shop when it can afford
// something (buys it and puts it to use), spins the wheel when the free spin is ready, opens the
// gift boxes it reached, claims rewards and now and then takes the random gift. It agrees to the
// consent popup. Its timers run on unscaled time.
class AutoPlayer : public Component {
  public:
    // Creates the player when the options ask for --autoplay (once per engine).
    static void Install(Engine& engine);

    uint64_t seed = 1;
    // Seconds of play between two pauses, and how long a pause lasts.
    float pauseEveryMin = 20, pauseEveryMax = 50;
    float pauseLengthMin = 1, pauseLengthMax = 2.5f;
    // Share of results answered with a restart rather than the way home.
    float restartChance = 0.7f;
    // Share of offered rewarded ads (x5 coins, a revival) taken; every giveUpEvery-th rewarded ad
    // is closed early and its reward given up, the others (and interstitials) are watched through.
    float watchOfferChance = 0.6f;
    int giveUpEvery = 4;
    // Seconds a person takes to react to a new screen.
    float reactMin = 0.6f, reactMax = 1.6f;
    // Lapses of attention in play: how many a second, and how long each lasts. Without them the
    // predictor hardly ever loses, and the result screen would never be seen.
    float lapsesPerSecond = 0.3f;
    float lapseMin = 0.5f, lapseMax = 1.2f;
    DodgePlanner planner;
    // Between runs, per visit of the menu: the share that takes the random gift, that spins the
    // wheel once more for an advert, and that unlocks a shop item by advert; the share of rewards
    // taken x3 for an advert. A shop visit lasts at most shopVisitSeconds and buys at most
    // buysPerVisit items, so the player still spends most of its time in runs.
    bool visitMeta = true;
    float randomGiftChance = 0.15f;
    float adSpinChance = 0.1f;
    float adUnlockChance = 0.3f;
    float x3Chance = 0.4f;
    float shopVisitSeconds = 20;
    int buysPerVisit = 2;

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Act(GameState state, double now);
    void Steer(double now);
    void HoldDirection(int direction);
    // Clicks the button when it is on screen and nothing covers it; true when a click went out.
    bool Click(Button* button);
    float Uniform(float lo, float hi);
    void ReactIn(double now);
    // An ad card is up: watch it, usually to its end. True while one is.
    bool WatchAd(double now);
    // Between runs. Each returns true when it took the hand this frame (a click, or waiting for
    // something on screen); `clicked` says whether a click went out.
    void PlanMenuVisit();
    bool MetaFromMenu(UIMainScreen* menu, bool& clicked);
    bool ActInShop(double now, bool& clicked);
    bool ActOnWheel(double now, bool& clicked);
    bool AnswerRewardPopup(bool& clicked);
    bool ReachRow(UIPopupSkin* shop, UISkinChild* row, Button* button, bool& clicked);
    void DragBy(Vector2 fromPixel, float dxPixels);
    float MetaUniform(float lo, float hi);

    std::mt19937 rng_;
    GameState seenState_ = GameState::None;
    double readyAt_ = 0;      // earliest time of the next screen action
    double nextPauseAt_ = -1; // in play, when to pause next
    double resumeAt_ = -1;    // in a pause of ours, when to go on
    double lapseUntil_ = -1;  // the hand stays as it is until then
    bool releasePending_ = false;
    Vector2 releaseAt_{};
    int held_ = 0;           // -1 left, 0 none, 1 right
    bool goHome_ = false;    // this result screen is answered with the way home
    bool takeOffer_ = false; // this result screen's rewarded offer is taken
    bool watching_ = false;  // an ad card is up
    bool giveUp_ = false;    // ... and this one is closed early
    int rewardedCards_ = 0;  // rewarded ad cards seen
    double closeAt_ = 0;     // when to press the card's close button
    bool injectWarned_ = false;
    Ref<Button> aimed_; // the button looked at last frame, and where it was
    Rect aimedRect_{};

    // A drag under way: one step a frame (window positions; press, moves, release).
    struct GestureStep {
        Vector2 at;
        int kind; // 0 move, 1 press, 2 release
    };
    std::vector<GestureStep> gesture_;
    // Its own draws, so that the choices between runs leave the runs' draws as they were.
    std::mt19937 metaRng_;
    // This menu visit: what is still to do, and what the shop visit has done.
    bool wheelVisited_ = false, shopVisited_ = false, giftTried_ = false;
    bool adSpinWanted_ = false, adUnlockWanted_ = false, giftWanted_ = false;
    double shopUntil_ = 0;
    int buys_ = 0;
    int shopStart_ = 0; // the tab this visit looks from first
    int dragTries_ = 0;
    const void* dragTarget_ = nullptr;
    std::vector<const void*> skipped_; // items out of reach this visit
    Ref<UISkinChild> toUse_;           // bought or unlocked, to be put to use
    double toUseAt_ = 0;               // ... asked for then
    double lastCardAt_ = -1;           // an ad card was last up then
    double afterSpinUntil_ = 0;        // the wheel's reward comes a moment after it stops
    bool popupSeen_ = false, popupX3_ = false;
};
