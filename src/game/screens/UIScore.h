#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"
#include "game/ui/anim/UIAnimStatus.h"

class Text;
class Transform;
class UIPerfectToast;

// The run's score with a pulse on each change, and the combo counter of perfect dodges. The first
// time the score passes 50 the word toast shows "HIGH SCORE". Listens to the statistics manager
// while active.
class UIScore : public Component, public SingleInstance<UIScore> {
  public:
    // Scene settings.
    Ref<Text> scoreTxt;
    Ref<Transform> scoreTxtTransform;
    Ref<Text> comboTxt;
    Ref<Transform> comboTxtTransform;
    Ref<UIPerfectToast> perfectToast;
    UIAnimType type = UIAnimType::Scale;
    bool isShowHighScore = false; // the high-score word was shown in this screen's life
    int combo = 0;

    void OnScoreChanged(int32_t value);
    void OnPerfectChanged(int32_t value);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ComboScale(int value);
    void ComboZoom(int value);
    void ShowCombo(bool shown, const char* text);
};
