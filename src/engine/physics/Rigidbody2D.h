#pragma once
#include <cstdint>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

class b2Body;
class PhysicsWorld;
struct PhysicsWorldImpl;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

enum class RigidbodyConstraints2D {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// A body simulated by the physics world. Its colliders are those on its object and on children
// without a body of their own. The body exists while the component is enabled in an active
// object: it is made at the transform's pose at the next physics step, and removed on disable, so a
// pooled object spawned again starts afresh where it was put (velocity zero).
//
// Moving the transform teleports the body; after each step the body's pose is written back.
class Rigidbody2D : public Component {
  public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void bodyType(RigidbodyType2D type);

    Vector2 velocity() const;
    void velocity(Vector2 v);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void angularVelocity(float degreesPerSecond);
    float gravityScale() const { return gravityScale_; }
    void gravityScale(float scale);
    float mass() const { return mass_; }
    void mass(float value);
    float drag() const { return drag_; }
    void drag(float value);
    float angularDrag() const { return angularDrag_; }
    void angularDrag(float value);
    bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints2D::FreezeRotation); }
    void freezeRotation(bool value);
    RigidbodyConstraints2D constraints() const { return constraints_; }
    void constraints(RigidbodyConstraints2D value);
    // A body that is not simulated keeps its place and touches nothing.
    bool simulated() const { return simulated_; }
    void simulated(bool value);

    // The body's pose (the transform's until the body exists). Setting it teleports.
    Vector2 position() const;
    void position(Vector2 p);
    float rotation() const; // degrees
    // Moves there during the next step, sweeping through what lies between (kinematic bodies).
    void MovePosition(Vector2 p);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    // Box2D resets the mass whenever fixtures, type or rotation freedom change; put ours back.
    void ApplyMass();

    PhysicsWorld* world_ = nullptr; // set while registered
    b2Body* body_ = nullptr;
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    Vector2 velocity_{};
    float angularVelocity_ = 0;
    float gravityScale_ = 1;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
    bool simulated_ = true;

    bool hasMoveTarget_ = false;
    Vector2 moveTarget_{};
    uint64_t syncedVersion_ = 0; // transform version after the last sync
    Vector2 savedVelocity_{}, preStepPosition_{};
};
