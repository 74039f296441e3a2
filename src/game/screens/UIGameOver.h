#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/Action.h"
#include "game/core/GameState.h"
#include "game/core/SingleInstance.h"
#include "game/data/RebornBy.h"
#include "game/data/RebornType.h"
#include "game/ui/anim/UIAnimation.h"

class Button;
class Image;
class Text;
class Transform;
class UIConfetti;

// Where the result screen's back/next button leads.
enum class ActionOnNextGame { NextState = 0, IdleState = 1 };

// The result screen of a lost run (GameOver) or a won level (Complete): the survival time or the
// level, the coins earned, the way on (restart, home, next), the x5 coins advert after a win, and
// a revival panel with a countdown. Interstitials are asked for on the way out.
class UIGameOver : public Component, public SingleInstance<UIGameOver> {
  public:
    Ref<UIAnimation> anim;
    Ref<UIAnimation> animLose, animWin, animContinue;
    Ref<Text> txtLevel, txtCoin, scoreTxt, txtX5Coin;
    Ref<Button> backOrNextButton, restartButton, x5Button, continueButton;
    ActionOnNextGame nextGameFunction = ActionOnNextGame::IdleState;
    Ref<UIConfetti> confettiParticle;
    // Loss: the best survival time, and the line that says a run just beat it.
    Ref<Text> txtBest;
    Ref<GameObject> newBestLine;
    // "Assist on", one line per panel, shown when the run was played with the assist setting.
    std::vector<Ref<GameObject>> assistLines;

    RebornType rebornType = RebornType::Continue;
    RebornBy rebornBy = RebornBy::Ads;
    int rebornCount = 0;
    Ref<Text> rebornByTitle, rebornByDes, rebornByInfo, rebornByCountDownText;
    Ref<Image> rebornByCountDownImage;
    Ref<Transform> rebornByCountDownImageDotTransform;
    Ref<Button> rebornBySkipButton, noThanksButton, rebornByFreeButton, rebornByAdsButton, rebornByCoinButton,
        rebornByDiamondButton;
    Ref<Text> rebornByCoinDes, rebornByDiamondDes;
    float rebornElapsedTime = 0;
    int rebornElapsedMaxTime = 5;
    int rebornByCoinCost = 50;
    int rebornByCoinTotalCost = 0;
    int rebornByDiamondCost = 10;
    int bonusAds = 5;
    std::string uiGameOverId = "UIGameOverID";
    float minutes = 0, seconds = 0, miliSeconds = 0;

    // The preference that keeps the best survival time of a lost run, in seconds.
    static constexpr const char* kBestTimeKey = "bestSurvivalTime";
    static float BestSurvivalTime();

    UIAnimStatus Status() const { return status_; }
    // The loss on show beat the best survival time.
    bool IsNewBest() const { return newBest_; }
    // A revival is still allowed in this run.
    bool IsShowContinue() const;

    // From the screen flow: GameOver with the survival time in seconds, or Complete.
    void Show(GameState gameState, std::optional<float> survivalTime = std::nullopt);
    void Hide(Action onHideDone = {});
    virtual void ShowResult(bool isWin);
    virtual void ShowContinue();

    void Ins_BackToHome();
    // Asks for an interstitial once the player is past the configured level; `onDone` runs when
    // the advert reports back, and not at all when none is asked for.
    void CheckToShowInterstitialAds(const std::string& itemId, Action onDone);

    // Button handlers (wired on the first frame).
    void OnBackOrNextClick();
    void OnRestartClick();
    void OnContinueClick();
    void OnSkipClick();
    void OnNoThanksClick();
    void OnRebornFreeClick();
    void OnRebornAdsClick();
    void OnRebornCoinClick();
    void OnRebornDiamondClick();

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowButtons(bool isWin);
    void RecordSurvivalTime(float time);
    void ShowRunLines(bool isWin);
    void LogRunEnd(bool isWin) const;
    void ShowWinButtons();
    void ShowLoseButtons();
    void Revive();
    Routine DoRebornCountDown();
    bool CountdownHeld() const;
    static void SetShown(const Ref<Button>& button, bool shown);

    UIAnimStatus status_ = UIAnimStatus::IsHide;
    RoutineHandle countdown_ = 0;
    bool counting_ = false;
    bool newBest_ = false;
    float lastTime_ = 0;
    bool leaving_ = false;  // a way out of this result was taken (it pays and leaves once)
    bool reviving_ = false; // a revival of this panel was taken (it charges once)
    // A rewarded advert of this result is up (one at a time), and whether one paid. An early
    // close answers no callback (a reward may still come), so the close ends the wait too.
    bool adPending_ = false;
    bool adPaid_ = false;
    Subscription adClosed_;
};
