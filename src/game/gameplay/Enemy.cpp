#include "game/gameplay/Enemy.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Time.h"
#include "game/audio/SoundManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/gameplay/EffectManager.h"

void Enemy::Awake() {
    rb_ = GetComponent<Rigidbody2D>();
}

void Enemy::OnEnable() {
    // Pooled copies come back with their last life's values.
    isGround = false;
    _timer = 0;
    _moveSpeed = 0;
    if (auto* bus = EventDispatcher::Instance())
        destroyMete_ = bus->Subscribe<EventID::OnDestroyMete>(this, &Enemy::OnDestroyMete);
}

void Enemy::OnDisable() {
    destroyMete_.Reset();
}

void Enemy::FixedUpdate() {
    if (!rb_) return;
    _timer += Time::fixedDeltaTime();
    _moveSpeed = Random::Range(7.0f, 15.0f) * _timer;
    if (_moveSpeed <= 7) {
        _moveSpeed = Random::Range(5.0f, 10.0f);
        rb_->velocity({0, -_moveSpeed});
    }
}

void Enemy::OnTriggerEnter2D(Collider2D& other) {
    // A contact reported after this copy went back to the pool in the same step.
    if (!gameObject().activeInHierarchy()) return;
    GameObject& hit = other.gameObject();
    if (hit.CompareTag("Ground")) {
        isGround = true;
        if (auto* user = DataManager::UserData()) user->totalExp(user->totalExp() + 1);
        PuffAndRecycle();
    } else if (hit.CompareTag("Player")) {
        SoundManager::Play("HitBody");
        PuffAndRecycle();
    }
}

void Enemy::OnDestroyMete() {
    PuffAndRecycle();
}

void Enemy::PuffAndRecycle() {
    if (auto* effects = EffectManager::instance.get()) effects->ShowSmoke(transform().position());
    ObjectPool::Recycle(&gameObject());
}
