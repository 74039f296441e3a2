/*
 * Compares the text with a stored copy in each LateUpdate and starts a fresh refit routine on a
 * difference.
 */
#include "game/ui/widgets/ContentSizeHelper.h"

#include "engine/routine/Wait.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

void ContentSizeHelper::LateUpdate() {
    if (!contentText || !contentSizeFitter) return;
    if (seen_ && contentText->text == lastText_) return;
    seen_ = true;
    lastText_ = contentText->text;
    // A refit cut off half-way may leave the fitter off; the new one ends by switching it on.
    StopAllRoutines();
    StartRoutine(DoRefit());
}

Routine ContentSizeHelper::DoRefit() {
    co_await Wait::EndOfFrame();
    if (contentSizeFitter) contentSizeFitter->enabled(false);
    co_await Wait::NextFrame();
    co_await Wait::EndOfFrame();
    if (contentSizeFitter) contentSizeFitter->enabled(true);
}
