/*
 * Keeps the component's settings and its Box2D body in agreement while the body comes and goes.
 * Setters store the value and, once body_ is set, pass it straight on to Box2D; until then the
 * stored value waits. Getters for motion and pose ask the body first and fall back on the field or
 * the transform. Enabling registers with the world; disabling or destruction unregisters, guarded
 * by world_.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"

namespace {
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

b2BodyType ToBox2D(RigidbodyType2D t) {
    switch (t) {
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    default:
        return b2_dynamicBody;
    }
}
} // namespace

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->Remove(*this);
}

void Rigidbody2D::OnEnable() {
    if (auto* w = PhysicsWorld::Current()) w->Add(*this);
}

void Rigidbody2D::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Rigidbody2D::OnDestroy() {
    if (world_) world_->Remove(*this);
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // Resetting first takes mass and inertia from the fixtures, not from an earlier override.
    // Inertia then scales with the mass: fixtures of mass 2 and inertia 0.5 with mass_ 6 give
    // inertia 1.5. Without fixture mass there is no ratio, so inertia becomes 0.
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    float m = std::max(mass_, 1e-4f);
    if (md.mass > 0)
        md.I *= m / md.mass;
    else
        md.I = 0;
    md.mass = m;
    body_->SetMassData(&md);
}

void Rigidbody2D::bodyType(RigidbodyType2D type) {
    if (type_ == type) return;
    type_ = type;
    if (!body_) return;
    // The type must change first, since ApplyMass reads it from the body and skips one that is not
    // dynamic.
    body_->SetType(ToBox2D(type));
    ApplyMass();
}

Vector2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::velocity(Vector2 v) {
    if (!Finite(v)) return;
    velocity_ = v;
    if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}

void Rigidbody2D::angularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

void Rigidbody2D::gravityScale(float scale) {
    if (!std::isfinite(scale)) return;
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::mass(float value) {
    if (!std::isfinite(value)) return;
    mass_ = std::max(value, 1e-4f);
    ApplyMass();
}

void Rigidbody2D::drag(float value) {
    // With zero as the first argument, std::max turns NaN into 0 as well as negative values.
    drag_ = std::max(0.0f, value);
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::angularDrag(float value) {
    angularDrag_ = std::max(0.0f, value);
    if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::freezeRotation(bool value) {
    // Only the rotation bit changes: FreezeAll (7) with false becomes FreezePosition (3).
    int c = static_cast<int>(constraints_) & ~static_cast<int>(RigidbodyConstraints2D::FreezeRotation);
    if (value) c |= static_cast<int>(RigidbodyConstraints2D::FreezeRotation);
    constraints(static_cast<RigidbodyConstraints2D>(c));
}

void Rigidbody2D::constraints(RigidbodyConstraints2D value) {
    constraints_ = value;
    if (!body_) return;
    body_->SetFixedRotation(freezeRotation());
    ApplyMass();
}

void Rigidbody2D::simulated(bool value) {
    simulated_ = value;
    if (body_) body_->SetEnabled(value);
}

Vector2 Rigidbody2D::position() const {
    if (body_) {
        b2Vec2 p = body_->GetPosition();
        return {p.x, p.y};
    }
    Vector3 p = transform().position();
    return {p.x, p.y};
}

void Rigidbody2D::position(Vector2 p) {
    if (!Finite(p)) return;
    Vector3 cur = transform().position();
    transform().position({p.x, p.y, cur.z});
    // Moving the body here as well lets position() return the new place before the next step.
    if (body_) body_->SetTransform({p.x, p.y}, body_->GetAngle());
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * Mathf::Rad2Deg : transform().eulerAngles().z;
}

void Rigidbody2D::MovePosition(Vector2 p) {
    if (!Finite(p)) return;
    // Only the target is stored, so position() is unchanged for now and a later call replaces an
    // earlier target.
    moveTarget_ = p;
    hasMoveTarget_ = true;
}
