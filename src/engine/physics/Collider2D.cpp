/*
 * Registers a collider with the current physics world while it is enabled. Setters only mark the
 * shape dirty, and the world rebuilds the fixture in its next step. Removal clears world_, so
 * disabling, destroying and the destructor can each ask for it.
 */
#include "engine/physics/Collider2D.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

Collider2D::~Collider2D() {
    if (world_) world_->Remove(*this);
}

void Collider2D::OnEnable() {
    if (auto* w = PhysicsWorld::Current()) w->Add(*this);
}

void Collider2D::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Collider2D::OnDestroy() {
    if (world_) world_->Remove(*this);
}

void Collider2D::isTrigger(bool value) {
    isTrigger_ = value;
    shapeDirty_ = true;
}

void Collider2D::categoryBits(uint16_t value) {
    if (value == categoryBits_) return;
    categoryBits_ = value;
    shapeDirty_ = true;
}

void Collider2D::maskBits(uint16_t value) {
    if (value == maskBits_) return;
    maskBits_ = value;
    shapeDirty_ = true;
}

void Collider2D::offset(Vector2 value) {
    offset_ = value;
    shapeDirty_ = true;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Null here means the collider sits on a static body of its own.
    if (fixture_) return attached_;
    // Not built yet: the body it will join at the next step.
    for (Transform* t = &transform(); t; t = t->parent())
        for (auto* rb : t->gameObject().GetComponents<Rigidbody2D>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}
