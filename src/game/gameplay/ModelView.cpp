#include "game/gameplay/ModelView.h"

#include "engine/skeleton/SkeletonAnimation.h"
#include "game/core/EventDispatcher.h"
#include "game/gameplay/EventPayload.h"
#include "game/gameplay/PlayerController.h"

void ModelView::Awake() {
    if (!skeleton) skeleton = GetComponent<SkeletonAnimation>();
}

void ModelView::OnEnable() {
    if (auto* bus = EventDispatcher::Instance()) {
        bus->RegisterListener(EventID::OnSetAnimPlayer, EventCallback(this, &ModelView::OnSetAnimPlayer));
        bus->RegisterListener(EventID::OnChangeSkin, EventCallback(this, &ModelView::OnChangeSkin));
    }
    if (skeleton) skeleton->SetSkin("B0");
}

void ModelView::OnDisable() {
    if (auto* bus = EventDispatcher::Instance()) {
        bus->RemoveListener(EventID::OnSetAnimPlayer, EventCallback(this, &ModelView::OnSetAnimPlayer));
        bus->RemoveListener(EventID::OnChangeSkin, EventCallback(this, &ModelView::OnChangeSkin));
    }
}

bool ModelView::Dead() const {
    return playerController && playerController->IsDead();
}

void ModelView::OnSetAnimPlayer(const std::any& param) {
    auto request = EventPayload::Text(param);
    if (!request || *request == StateNow || !skeleton) return;
    const std::string& t = *request;
    if (t == "IdleAnim") {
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
        return;
    }
    StateNow = t;
}

void ModelView::OnChangeSkin(const std::any& param) {
    if (!skeleton) return;
    if (auto level = EventPayload::Int(param)) skeleton->SetSkin("B" + std::to_string(*level));
}
