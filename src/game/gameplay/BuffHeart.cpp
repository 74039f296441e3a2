/*
 * Falls at constant speed until it touches the ground, then rests there until its time is up;
 * touching the player sends it back to the pool at once. FallingObject::OnEnable resets the timer
 * and ground flag for the next life.
 */
#include "game/gameplay/BuffHeart.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Time.h"
#include "game/core/ObjectPool.h"

void BuffHeart::FixedUpdate() {
    if (!isGround) {
        if (rb_) rb_->velocity({0, -_moveSpeed});
        return;
    }
    // Counts only on the ground, so a long fall does not shorten the wait.
    _timer += Time::fixedDeltaTime();
    if (_timer >= timeSpawn) ObjectPool::Recycle(&gameObject());
}

void BuffHeart::OnTriggerEnter2D(Collider2D& other) {
    // Ignores a further contact once this copy is back in the pool.
    if (!gameObject().activeInHierarchy()) return;
    GameObject& hit = other.gameObject();
    if (hit.CompareTag("Ground")) {
        isGround = true;
        if (rb_) rb_->velocity({0, 0});
    } else if (hit.CompareTag("Player")) {
        ObjectPool::Recycle(&gameObject());
    }
}
