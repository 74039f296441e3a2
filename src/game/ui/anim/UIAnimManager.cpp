#include "game/ui/anim/UIAnimManager.h"

#include "engine/scene/RectTransform.h"

void UIAnimManager::StartDoRoutine(Routine enumerator) {
    if (UIAnimManager* live = instance.get()) live->StartRoutine(std::move(enumerator));
}

void UIAnimManager::Awake() {
    if (UIAnimManager* old = instance.get(); old && old != this) Destroy(&old->gameObject());
    RegisterInstance();
    // A root on its way out (the replaced manager's) counts as gone.
    if (!RootTransform || RootTransform->IsDestroying()) RootTransform = &transform();
    if (!RootRectTransform || RootRectTransform->IsDestroying())
        RootRectTransform = gameObject().rectTransform();
    // The first transform on the root or below it: the root's own.
    Transform* safe =
        RootTransform ? RootTransform->gameObject().GetComponentInChildren<Transform>(true) : nullptr;
    if (!safe)
        if (GameObject* named = GameObject::Find("SafeArea")) safe = &named->transform();
    SafeAreaTransform = safe;
}
