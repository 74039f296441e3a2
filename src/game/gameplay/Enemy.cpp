#include "game/gameplay/Enemy.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Time.h"
#include "game/audio/SoundManager.h"
#include "game/data/DataManager.h"

void Enemy::OnEnable() {
    FallingObject::OnEnable();
    _moveSpeed = 0;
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
        SoundManager::Play("sfx_meteor_ground"); // a quiet thud: the clip is made soft
        if (auto* user = DataManager::UserData()) user->totalExp(user->totalExp() + 1);
        PuffAndRecycle();
    } else if (hit.CompareTag("Player")) {
        SoundManager::Play("HitBody");
        PuffAndRecycle();
    }
}
