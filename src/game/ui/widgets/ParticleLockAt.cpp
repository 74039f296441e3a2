/*
 * Steers a burst of particles onto a target. The Emit overloads place and turn the emitter, then
 * start it through Play; LateUpdate copies the particles into particles_, pulls, turns and ends
 * them, and writes them back if something changed. OnEnable must have found the emitter and its
 * start lifetime for the locking window to be right. Aiming and placing both measure UI objects by
 * their canvas pivots, so the two agree.
 */
#include "game/ui/widgets/ParticleLockAt.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/time/Time.h"
#include "engine/world/ParticleSystem.h"

namespace {
constexpr float kRadToDeg = 57.2957795f;
// A particle with this many seconds or fewer left is ended and reported by LateUpdate instead of
// running out by itself.
constexpr float kEndLifetime = 0.1f;

Vector2 CanvasPivot(const RectTransform& rt) {
    Rect r = rt.CanvasRect();
    return {r.x + rt.pivot.x * r.width, r.y + rt.pivot.y * r.height};
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Turns the short way round: from 350 to 10 the difference of -340 becomes 20, so t = 0.5 gives
// 360. The result is not wrapped back into one turn.
float LerpAngle(float from, float to, float t) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + delta * t;
}
} // namespace

void ParticleLockAt::StartLifetime(float value) {
    startLifetime = value;
    if (particle) particle->main.startLifetime = ParticleRange(value);
}

void ParticleLockAt::OnEnable() {
    if (!particle) particle = GetComponent<ParticleSystem>();
    if (!particle) return;
    const size_t capacity = static_cast<size_t>(std::max(particle->main.maxParticles, 0));
    if (particles_.capacity() < capacity) particles_.reserve(capacity);
    // A lifetime range is collapsed to its longest value, so that one lockFrom in LateUpdate fits
    // the particles emitted from now on.
    startLifetime = particle->main.startLifetime.max;
    particle->main.startLifetime = ParticleRange(startLifetime);
}

bool ParticleLockAt::OnCanvas() const {
    return gameObject().rectTransform() && target && target->gameObject().rectTransform();
}

// Needs target to be set; callers test it first. On the canvas the pivot offset is added to the
// own world position: pivots at (100, 50) and (400, 250) add (300, 200).
Vector3 ParticleLockAt::TargetWorld() const {
    Vector3 own = transform().position();
    if (OnCanvas()) {
        Vector2 d =
            CanvasPivot(*target->gameObject().rectTransform()) - CanvasPivot(*gameObject().rectTransform());
        return {own.x + d.x, own.y + d.y, target->position().z};
    }
    return target->position();
}

void ParticleLockAt::MoveTo(Vector3 point, bool canvas) {
    RectTransform* rt = gameObject().rectTransform();
    if (canvas && rt) {
        Vector2 d = Vector2{point.x, point.y} - CanvasPivot(*rt);
        Vector3 lp = rt->localPosition();
        rt->localPosition({lp.x + d.x, lp.y + d.y, lp.z});
        return;
    }
    transform().position(point);
}

void ParticleLockAt::LookAtTarget() {
    if (!target) return;
    Vector3 own = transform().position(), to = TargetWorld();
    float dx = to.x - own.x, dy = to.y - own.y;
    if (dx == 0 && dy == 0) return;
    // Emitters shoot along their up axis: point it at the target.
    Vector3 e = transform().eulerAngles();
    // atan2 measures from the x axis, hence the 90 taken off: a target straight up gives 0, one
    // straight to the right gives -90.
    transform().eulerAngles({e.x, e.y, std::atan2(dy, dx) * kRadToDeg - 90});
}

void ParticleLockAt::Play(int count) {
    if (!particle) particle = GetComponent<ParticleSystem>();
    if (!particle) return;
    // A new rate takes effect with a new cycle; particles already out keep flying.
    if (particle->isEmitting()) particle->Stop(true, ParticleSystemStopBehavior::StopEmitting);
    particle->emission.rateOverTime = ParticleRange(static_cast<float>(count));
    emitted_ += count;
    particle->Play();
}

void ParticleLockAt::Emit(int count, Transform* from, Transform* newTarget) {
    if (newTarget) target = newTarget;
    LookAtTarget();
    if (from) {
        RectTransform* fromRect = from->gameObject().rectTransform();
        if (fromRect && gameObject().rectTransform()) {
            Vector2 p = CanvasPivot(*fromRect);
            MoveTo({p.x, p.y, 0}, true);
        } else {
            MoveTo(from->position(), false);
        }
        // The move changed the direction, so aim again. If it landed exactly on the target,
        // LookAtTarget returns early and the first aim stands.
        LookAtTarget();
    }
    Play(count);
}

void ParticleLockAt::Emit(int count) {
    Emit(count, nullptr, nullptr);
}

void ParticleLockAt::Emit(int count, Vector3 fromPos) {
    MoveTo(fromPos, gameObject().rectTransform() != nullptr);
    LookAtTarget();
    Play(count);
}

void ParticleLockAt::LateUpdate() {
    if (!particle) return;
    if (particle->isStopped()) {
        emitted_ = 0;
        return;
    }
    if (!particle->isPlaying() || !target) return;

    Vector3 world = TargetWorld();
    Vector3 lp = transform().localPosition();
    // Must precede the goal, because InverseTransformPoint depends on this position.
    transform().localPosition({lp.x, lp.y, target->position().z});
    Vector3 goal = particle->main.simulationSpace == ParticleSystemSimulationSpace::Local
                       ? transform().InverseTransformPoint(world)
                       : world;
    goal.z = posZ;

    const int live = particle->GetParticles(particles_);
    const float lockFrom = lockAtTime * startLifetime;
    const float dt = Time::deltaTime();
    bool changed = false;
    for (Particle& p : particles_) {
        if (p.remainingLifetime <= 0) continue; // ended already, waiting to be removed
        if (p.remainingLifetime < lockFrom && lockAtTime > 0) {
            // With lockAtTime 1 and startLifetime 5 this branch opens below 5 s, but progress is
            // negative and t stays 0 until under 1 s remains; at 0.25 s left t is 0.75.
            const float progress = (lockAtTime - p.remainingLifetime) / lockAtTime;
            const float t = Clamp01(progress);
            p.position = p.position + (goal - p.position) * t;
            if (isRotation) {
                float angle =
                    std::atan2(goal.y - p.position.y, goal.x - p.position.x) * kRadToDeg + deltaAngle;
                p.rotation = LerpAngle(p.rotation, angle, Clamp01(progress * dt * drift));
            }
            Vector3 d = goal - p.position;
            // The zero lifetime also meets the end check below, so an arrival is reported there;
            // the test at the top of the loop keeps it from being reported again.
            if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < distanceToKill) p.remainingLifetime = 0;
            changed = true;
        }
        if (p.remainingLifetime <= kEndLifetime) {
            p.remainingLifetime = 0;
            changed = true;
            if (OnEmitDone) OnEmitDone(live);
        }
    }
    if (changed) particle->SetParticles(particles_);
}
