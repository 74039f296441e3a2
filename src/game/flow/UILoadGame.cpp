/*
 * Keeps one static progress value and mirrors it to whichever widgets the registered screen has.
 * Showing and hiding go through Init or Hide, and both drain the queue of actions waiting for the
 * screen to cover the scene. Progress and queue are static and outlast a screen; a new screen's
 * Awake empties the queue but leaves the progress alone.
 */
#include "game/flow/UILoadGame.h"

#include <cmath>
#include <utility>

#include "engine/text/Format.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/anim/UIAnimation.h"
#include "game/ui/widgets/LocalizedOr.h"

void UILoadGame::Awake() {
    RegisterInstance();
    // What an earlier screen was asked to run belongs to an earlier run of the game.
    whenCovered_.clear();
}

void UILoadGame::Init(bool show, Action actionOnDone) {
    UILoadGame* self = instance.get();
    if (!show) {
        // Drained before the hide starts, so waiting actions run ahead of actionOnDone.
        RunCovered();
        if (self && self->anim)
            self->anim->Hide(std::move(actionOnDone));
        else if (actionOnDone)
            actionOnDone();
        return;
    }
    if (self) Tweens::DOScale(self->transform(), 1.0f, 0.25f);
    // Reset before the show, so the panel does not come up with the last load's progress.
    ResetView();
    if (self && self->anim) {
        // The lambda owns the callback, since the show may complete long after this call has
        // returned.
        self->anim->Show(Action{}, [done = std::move(actionOnDone)] {
            RunCovered();
            if (done) done();
        });
    } else {
        RunCovered();
        if (actionOnDone) actionOnDone();
    }
}

bool UILoadGame::Covers() {
    UILoadGame* self = instance.get();
    return self && self->anim && self->gameObject().activeInHierarchy() &&
           self->anim->Status() == UIAnimStatus::IsShow;
}

void UILoadGame::WhenCovered(Action action) {
    if (!action) return;
    UILoadGame* self = instance.get();
    if (!self || !self->anim || Covers()) {
        action();
        return;
    }
    // Waits for the next RunCovered; queued actions run in the order they were asked for.
    whenCovered_.push_back(std::move(action));
}

void UILoadGame::RunCovered() {
    // Taken first: an action may ask for more.
    std::vector<Action> actions = std::move(whenCovered_);
    // A moved-from vector has no guaranteed content, so this makes it surely empty. What an action
    // queues during the loop waits here for the next call.
    whenCovered_.clear();
    for (Action& action : actions)
        if (action) action();
}

void UILoadGame::ResetView() {
    currentProcess = 0;
    UILoadGame* self = instance.get();
    if (!self) return;
    if (self->imageTimer) self->imageTimer->fillAmount = 0;
    // Assigned from a string, not a literal: GCC 12 warns wrongly about the literal's copy.
    static const std::string zero = "0";
    if (self->percentLabel) self->percentLabel->text = zero;
    if (self->statusLabel) self->statusLabel->text.clear();
    if (self->processSlider) self->processSlider->SetValueWithoutNotify(0);
}

void UILoadGame::Process(float start, float end, float process, const std::string& status) {
    // With start 0.2, end 0.6 and process 0.5 the progress becomes 0.4. The automatic step ignores
    // start and end.
    const float progress = process == -1 ? currentProcess + AutoStep : start + (end - start) * process;
    // A negative result leaves everything as it was, the status text included.
    if (progress < 0) return;
    currentProcess = progress;
    UILoadGame* self = instance.get();
    if (!self) return;
    if (self->imageTimer) self->imageTimer->fillAmount = progress;
    if (self->processSlider) self->processSlider->SetValueWithoutNotify(progress);
    // Rounded down first: 0.996 gives 99, whereas 99.6 would pass the test below and be formatted
    // as 100.
    const float percent = std::floor(progress * 100);
    // The text stops at 99: the bar, not the number, shows the very end.
    if (percent < 100 && self->percentLabel) self->percentLabel->text = ToString(percent, "F0");
    Status(status);
}

void UILoadGame::Status(const std::string& status) {
    UILoadGame* self = instance.get();
    if (!self || !self->statusLabel) return;
    self->statusLabel->text =
        status.empty() ? LocalizedOr("ui_loading_processing", "Processing... please wait!") : status;
}

void UILoadGame::Hide() {
    RunCovered();
    UILoadGame* self = instance.get();
    if (self && self->anim) self->anim->Hide();
}
