/*
 * Shows a survival time and turns the restart button into two events, restart first.
 */
#include "game/screens/ScorePopup.h"

#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/screens/ScreenText.h"

void ScorePopup::ShowScore(float score) {
    if (scorePopupAnim) scorePopupAnim->Show();
    // The parts are cut while the text is rounded: 75.998 gives 15 seconds here but reads
    // 01:16.00.
    ScreenText::TimeParts parts = ScreenText::SplitTime(score);
    minutes = parts.minutes;
    seconds = parts.seconds;
    miliSeconds = parts.miliSeconds;
    if (scoreTxt) scoreTxt->text = ScreenText::FormatTime(score);
}

void ScorePopup::Ins_OnClickRestartGame() {
    auto* bus = EventDispatcher::Instance();
    if (!bus) return;
    bus->PostEvent<EventID::OnRestartGame>();
    bus->PostEvent<EventID::OnDestroyMete>();
}
