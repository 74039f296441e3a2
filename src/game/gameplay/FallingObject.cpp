/*
 * Ties the subscription to the enabled time: OnEnable resets the state and subscribes, OnDisable
 * unsubscribes, so pooled copies do not answer OnDestroyMete. A subclass that overrides OnEnable
 * has to call this one as well.
 */
#include "game/gameplay/FallingObject.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/core/EventDispatcher.h"
#include "game/core/ObjectPool.h"
#include "game/gameplay/EffectManager.h"

void FallingObject::Awake() {
    rb_ = GetComponent<Rigidbody2D>();
}

void FallingObject::OnEnable() {
    // Pooled copies come back with their last life's values.
    isGround = false;
    _timer = 0;
    if (auto* bus = EventDispatcher::Instance())
        destroyMete_ = bus->Subscribe<EventID::OnDestroyMete>(this, &FallingObject::PuffAndRecycle);
}

void FallingObject::OnDisable() {
    destroyMete_.Reset();
}

void FallingObject::PuffAndRecycle() {
    // Smoke first, while the object still stands at its place; without an EffectManager it is only
    // recycled.
    if (auto* effects = EffectManager::instance.get()) effects->ShowSmoke(transform().position());
    ObjectPool::Recycle(&gameObject());
}
