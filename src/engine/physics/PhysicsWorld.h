#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/math/Vector.h"

class Engine;

class Rigidbody2D;
class Collider2D;
struct PhysicsWorldImpl;

// The Box2D world, in world units, driven by the frame loop's fixed steps. One step: bodies for
// newly enabled components, teleports of moved transforms, the Box2D step, poses written back,
// then the trigger contacts that began, delivered to the components.
//
// Bodies never sleep, so a trigger moved onto a resting body is still noticed. Box2D makes no
// contacts between bodies that are both kinematic or static; those trigger pairs are found by an
// overlap test of our own after the step.
class PhysicsWorld : public EngineSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine, or null when physics is not installed.
    static PhysicsWorld* Current();

    Vector2 gravity() const;
    void gravity(Vector2 g);

    void PhysicsStep(float dt) override;

    int64_t stepCount() const;
    int bodyCount() const;

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend void InstallPhysics(Engine&);
    void Add(Rigidbody2D& rb);
    void Remove(Rigidbody2D& rb);
    void Add(Collider2D& c);
    void Remove(Collider2D& c);
    // Registers components that were already enabled before the world existed.
    void AdoptActiveComponents();

    std::unique_ptr<PhysicsWorldImpl> impl_;
};
