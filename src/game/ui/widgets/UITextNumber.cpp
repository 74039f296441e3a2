/*
 * Runs a TextExtend count on its text with a sound for each new number and another at the end; an
 * empty sound name plays nothing.
 */
#include "game/ui/widgets/UITextNumber.h"

#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/ui/widgets/TextExtend.h"

void UITextNumber::Awake() {
    if (!uiText) uiText = GetComponent<Text>();
}

TweenPtr UITextNumber::DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime,
                                   const std::string& fomat) {
    if (!uiText) uiText = GetComponent<Text>();
    // Copied so that the callbacks do not touch this component, which may be gone before the count
    // ends.
    const std::string count = soundCount, completed = soundCompleted;
    return TextExtend::DOText(
        uiText.get(), startValue, endValue, timeAnimation, delayTime, fomat,
        [count](int) {
            if (!count.empty()) SoundManager::Play(count);
        },
        [completed] {
            if (!completed.empty()) SoundManager::Play(completed);
        });
}
