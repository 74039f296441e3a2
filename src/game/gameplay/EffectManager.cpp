/*
 * Fills the smoke pool on Awake and takes a puff from it per request; without a smoke prefab
 * nothing is shown.
 */
#include "game/gameplay/EffectManager.h"

#include "game/core/ObjectPool.h"

void EffectManager::Awake() {
    RegisterInstance();
    if (smoke) ObjectPool::CreatePool(smoke, SmokePoolSize);
}

void EffectManager::ShowSmoke(Vector3 position) {
    if (!smoke) return;
    GameObject* puff = ObjectPool::Spawn(smoke, &transform());
    puff->transform().localScale({2, 2, 2});
    puff->transform().position(position);
}
