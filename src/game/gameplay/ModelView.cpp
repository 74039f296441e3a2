/*
 * Turns animation and skin events from the bus into calls on the character's skeleton. StateNow
 * remembers the last request that was played, and firstSkin_ is the base to which later level
 * changes are added. Subscriptions live from OnEnable to OnDisable.
 */
#include "game/gameplay/ModelView.h"

#include <algorithm>

#include "engine/skeleton/SkeletonAnimation.h"
#include "game/core/EventDispatcher.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/PlayerController.h"

void ModelView::Awake() {
    if (!skeleton) skeleton = GetComponent<SkeletonAnimation>();
}

void ModelView::OnEnable() {
    if (auto* bus = EventDispatcher::Instance()) {
        subscriptions_.push_back(bus->Subscribe<EventID::OnSetAnimPlayer>(this, &ModelView::OnSetAnimPlayer));
        subscriptions_.push_back(bus->Subscribe<EventID::OnChangeSkin>(this, &ModelView::OnChangeSkin));
    }
    // Level play creates the character under itself; the run's level picks the first skin.
    if (auto* gm = gameObject().GetComponentInParent<GamePlayManager>()) firstSkin_ = gm->FirstSkin();
    if (skeleton) skeleton->SetSkin(SkinName(firstSkin_));
}

void ModelView::StartOnSkin(int levelIndex) {
    firstSkin_ = std::max(levelIndex, 0);
    if (skeleton) skeleton->SetSkin(SkinName(firstSkin_));
}

void ModelView::OnDisable() {
    subscriptions_.clear();
}

std::string ModelView::SkinName(int64_t levelIndex) {
    // Level index 7 gives 7 % 5 = 2, so "B2". Clamping first matters because % on a negative
    // number can give a negative result.
    return "B" + std::to_string(std::max<int64_t>(levelIndex, 0) % LevelSkins);
}

bool ModelView::Dead() const {
    return playerController && playerController->IsDead();
}

void ModelView::OnSetAnimPlayer(const std::string& t) {
    // InputManager posts a name each physics step, so without this check a looping animation would
    // be set again at each one.
    if (t == StateNow || !skeleton) return;
    if (t == "IdleAnim") {
        // Returns before StateNow changes, so a request refused during death can still play later.
        if (Dead()) return;
        skeleton->SetAnimation(0, idleAnim, true);
        skeleton->flipX = false;
    } else if (t == "RunAnim") {
        if (Dead()) return;
        skeleton->SetAnimation(0, "run_tarvin", true);
        skeleton->flipX = true;
    } else if (t == "DieAnim") {
        skeleton->SetAnimation(0, "die", false);
    } else if (t == "WaitAnim") {
        skeleton->SetAnimation(0, "wait", false);
    } else if (t == "Dance") {
        skeleton->SetAnimation(0, "dance_1", true);
    } else {
        // An unknown name leaves StateNow alone, so it still matches the animation being played.
        return;
    }
    StateNow = t;
}

void ModelView::OnChangeSkin(int level) {
    if (!skeleton) return;
    // Widened before adding, so a large level cannot overflow int.
    skeleton->SetSkin(SkinName(int64_t{firstSkin_} + level));
}
