/*
 * Writes the score and the perfect combo to their labels and animates the changes. Both values
 * arrive through GameStatisticsManager events, joined in OnEnable and left in OnDisable. A score
 * is written at once, while a combo waits kComboDelay and then goes to ComboScale or ComboZoom, as
 * the type field selects.
 */
#include "game/screens/UIScore.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/analytics/GameStatisticsManager.h"
#include "game/core/TransformTween.h"
#include "game/ui/anim/UIAnimation.h"
#include "game/ui/debug/QualityManager.h"
#include "game/ui/localization/TextCase.h"
#include "game/ui/toast/UIPerfectToast.h"
#include "game/ui/widgets/LocalizedOr.h"

namespace {
constexpr int kHighScore = 50;
constexpr float kComboDelay = 0.025f;
} // namespace

void UIScore::Awake() {
    RegisterInstance();
}

void UIScore::OnEnable() {
    GameStatisticsManager::OnScoreChanged.Add(Delegate<void(int32_t)>(this, &UIScore::OnScoreChanged));
    GameStatisticsManager::OnPerfectChanged.Add(Delegate<void(int32_t)>(this, &UIScore::OnPerfectChanged));
}

void UIScore::OnDisable() {
    // Removal goes by an equal delegate, so object and method must match those added in OnEnable.
    GameStatisticsManager::OnScoreChanged.Remove(Delegate<void(int32_t)>(this, &UIScore::OnScoreChanged));
    GameStatisticsManager::OnPerfectChanged.Remove(Delegate<void(int32_t)>(this, &UIScore::OnPerfectChanged));
}

void UIScore::OnScoreChanged(int32_t value) {
    if (scoreTxt) scoreTxt->text = std::to_string(value);
    if (QualityManager::Quality() != Quality::Low)
        TransformTween::DoScale(scoreTxtTransform.get(), 1, 1.15f, 0.25f, 0.01f, true);
    // 50 itself is not enough: 51 is the first score that counts. The flag is set even without a
    // toast.
    if (!isShowHighScore && value > kHighScore) {
        isShowHighScore = true;
        if (perfectToast)
            perfectToast->Show(TextCase::ToUpper(LocalizedOr("ui_hud_highScore", "high score")), 1.5f, true);
    }
}

void UIScore::OnPerfectChanged(int32_t value) {
    // The delayed call can fire after the screen is destroyed, so it checks a Ref first.
    Ref<UIScore> self(this);
    const int n = value;
    Tween::DelayedCall(kComboDelay, [self, n] {
        if (!self) return;
        if (self->type == UIAnimType::Scale)
            self->ComboScale(n);
        else
            self->ComboZoom(n);
    })->SetTarget(static_cast<const Object*>(this));
}

void UIScore::ShowCombo(bool shown, const char* text) {
    if (!comboTxt) return;
    comboTxt->text = text;
    comboTxt->gameObject().SetActive(shown);
}

void UIScore::ComboScale(int value) {
    if (value <= 0) {
        combo = 0;
        ShowCombo(false, "1");
        return;
    }
    // combo counts the changes since the last reset; the label shows the value received instead.
    ++combo;
    ShowCombo(true, std::to_string(value).c_str());
    UIAnimation::DoScale(comboTxtTransform.get(), 1.5f, 0.25f);
}

void UIScore::ComboZoom(int value) {
    if (value <= 0) {
        ShowCombo(false, "-");
        return;
    }
    ShowCombo(true, std::to_string(value).c_str());
    // The label goes to z 0 in 0.175 s and then to -150 in 0.075 s.
    UIAnimation::DoMoveZ(comboTxtTransform.get(), -150, 0, 0.25f, 0.01f, true);
}
