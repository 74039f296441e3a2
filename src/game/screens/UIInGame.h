#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/GameState.h"
#include "game/core/GameStateData.h"
#include "game/ui/anim/UIAnimation.h"

class Button;
class Heart;
class Image;
class Text;
class UIConfetti;

// The play screen. Besides the life icons, the survival time and the level progress, it drives a
// run: the start countdown, OnStartGame, a heart request every 30 s of play, level completion at
// the experience targets, and the score report plus WaitGameOver when the last life goes.
//
// It listens and counts while its object is active; the scene keeps that object active for the
// whole application and lets `anim` (a child panel) show and hide the visible part.
class UIInGame : public Component {
  public:
    Ref<UIAnimation> anim;
    Ref<GameObject> touchPanel;
    Ref<Button> pauseButton, resumeButton, playButton, backButton;
    std::vector<Ref<Heart>> _heart;
    Ref<Text> _timesTxt;
    Ref<Text> exp;
    Ref<Image> progress;
    Ref<Text> countDownTxt;
    Ref<Image> fade;
    Ref<UIConfetti> confettiBlastParticles, confettiBlastParticlesx2;
    // "Level complete!", shown for a moment at each level target, with the skin change.
    Ref<GameObject> levelCompleteBanner;

    std::array<float, 4> expCummulative{50, 150, 250, 500};
    int levelCurrent = 0;
    float expCurrent = 0, expCummulativeCurrent = 0;
    float countDown = 4;
    float elapsedTime = 0;
    float minutes = 0, seconds = 0, miliSeconds = 0;
    float timerSpawnBuff = 0;
    float score = 0;

    void Show();
    void Hide();
    UIAnimStatus Status() const;

    // Scene-bindable extras.
    void Ins_BtnBack();
    void Ins_Toast();
    void Ins_Popup();

    // The experience target of the current level; past the table the last one repeats.
    float CurrentTarget() const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    void OnGameStateChanged(GameState current, GameState last, const GameStateData& data);
    void OnSetHeart(int lives);
    void OnRestartGame();
    void OnNewGame();
    void OnHitBuff(int lives);
    void ResetRun();
    void ShowTime();
    void ShowProgress();
    void ShowBanner();
    void HideBanner();
    void AdvanceBanner(float dt);
    void AdvanceShownTarget(float dt);
    static void SetShown(const Ref<Button>& button, bool shown);
    void ShowLevel();

    std::vector<Subscription> subscriptions_;
    float bannerLeft_ = 0;
    // The target as the text shows it: it counts up to a new goal instead of jumping there.
    float shownTarget_ = 0;
    float targetStep_ = 0;    // per second, set when a new goal appears
    int countDownBeeped_ = 0; // the countdown number last announced by a beep
    // The progress text and the two numbers (their bits) it was written from: most frames show
    // the same text again, and formatting floats is dear.
    std::string progressText_;
    uint64_t progressOf_ = ~0ull;
    bool progressKnown_ = false;
};
