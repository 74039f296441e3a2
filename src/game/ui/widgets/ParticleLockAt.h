#pragma once
#include <functional>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/world/ParticleTypes.h"

class ParticleSystem;
class Transform;

// Flies the particles of a burst to a target (coins to the coin counter): in the last
// lockAtTime seconds of its life each particle is pulled onto the target, optionally turning to
// face it, and it ends on arrival. Works in the world, or on the canvas when both this object and
// the target are UI objects (use a UIParticleSystem with a UIParticleGraphic there).
class ParticleLockAt : public Component {
  public:
    // Scene settings.
    Ref<Transform> target;
    Ref<ParticleSystem> particle; // the ParticleSystem on this object when left empty
    float drift = 10;
    float deltaAngle = 90;
    float lockAtTime = 1;
    float startLifetime = 5; // replaced by the emitter's start lifetime when it becomes active
    float distanceToKill = 0.025f;
    bool isRotation = false;
    float posZ = 0;
    // Called for each particle that ends, with the number of particles alive.
    std::function<void(int)> OnEmitDone;

    float StartLifetime() const { return startLifetime; }
    void StartLifetime(float value);
    // Turns towards the target, moves to `from` (when given), takes `newTarget` (when given), and
    // emits `count` particles over the emitter's cycle.
    void Emit(int count, Transform* from, Transform* newTarget = nullptr);
    void Emit(int count);
    // From a point: world units, or canvas units for a UI emitter.
    void Emit(int count, Vector3 fromPos);
    // Particles asked for since the emitter last stopped.
    int emittedCount() const { return emitted_; }

    void OnEnable() override;
    void LateUpdate() override;

  private:
    bool OnCanvas() const;
    // The target as a point in this object's world frame.
    Vector3 TargetWorld() const;
    void MoveTo(Vector3 worldOrCanvas, bool canvas);
    void LookAtTarget();
    void Play(int count);

    std::vector<Particle> particles_;
    int emitted_ = 0;
};
