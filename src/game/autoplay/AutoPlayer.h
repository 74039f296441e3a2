#pragma once
#include <cstdint>
#include <random>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/autoplay/DodgePlanner.h"
#include "game/core/GameState.h"

class Button;
class Engine;

// A built-in player for --autoplay. It plays as a person would and only through the inputs a
// person has: mouse clicks on the buttons it can see (queued as platform events, so they travel
// the same path as real ones) and the arrow keys. It presses Play, acknowledges the tutorial,
// dodges meteorites and goes for hearts, pauses and resumes now and then, and from the result
// screen restarts or goes back to the menu. Its timers run on unscaled time.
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
};
