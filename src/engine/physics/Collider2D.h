#pragma once
#include <cstdint>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;
class PhysicsWorld;
class Rigidbody2D;
struct PhysicsWorldImpl;

// A shape in the physics world. It belongs to the nearest Rigidbody2D on its object or its
// ancestors; without one it is static (it can still be moved through its transform). The
// transform's scale scales the shape; its pose relative to the body is taken again whenever the
// transform changes.
//
// Trigger contacts that begin in a step reach OnTriggerEnter2D of every active component on both
// objects after the step, each side receiving the other's collider. A pair is reported when at
// least one side is a trigger and at least one side has a dynamic or kinematic body.
//
// Category and mask bits say which colliders meet at all: two meet only when each one's mask holds
// the other's category. Pairs that never meet cost nothing in the step.
class Collider2D : public Component {
  public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool value);
    uint16_t categoryBits() const { return categoryBits_; }
    void categoryBits(uint16_t value);
    uint16_t maskBits() const { return maskBits_; }
    void maskBits(uint16_t value);
    // Centre of the shape in the object's local space.
    Vector2 offset() const { return offset_; }
    void offset(Vector2 value);
    // The body this collider moves with, or null when it is static.
    Rigidbody2D* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    struct ShapeSpec {
        bool circle = false;
        Vector2 size{1, 1};  // box
        float radius = 0.5f; // circle
    };
    virtual ShapeSpec shapeSpec() const = 0;
    // Subclasses call this when the shape's size changes.
    void ShapeChanged() { shapeDirty_ = true; }

  private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;

    bool isTrigger_ = false;
    Vector2 offset_{};
    uint16_t categoryBits_ = 0x0001;
    uint16_t maskBits_ = 0xFFFF;

    PhysicsWorld* world_ = nullptr; // set while registered
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;       // the static body of a collider without a rigidbody
    Rigidbody2D* attached_ = nullptr; // the rigidbody whose body holds fixture_
    uint64_t generation_ = 0;         // bumped whenever the fixture goes away
    uint64_t syncedVersion_ = 0;
    bool shapeDirty_ = true;
    bool attachStale_ = false; // a body was made on this object or above it
    // The shape as built, in body space.
    Vector2 builtCenter_{}, builtExtent_{};
    float builtAngle_ = 0;
};

class BoxCollider2D : public Collider2D {
  public:
    Vector2 size() const { return size_; }
    void size(Vector2 value) {
        size_ = value;
        ShapeChanged();
    }

  protected:
    ShapeSpec shapeSpec() const override { return {false, size_, 0}; }

  private:
    Vector2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
  public:
    float radius() const { return radius_; }
    void radius(float value) {
        radius_ = value;
        ShapeChanged();
    }

  protected:
    ShapeSpec shapeSpec() const override { return {true, {}, radius_}; }

  private:
    float radius_ = 0.5f;
};
