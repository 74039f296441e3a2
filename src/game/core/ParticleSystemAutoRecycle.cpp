/*
 * Recycles its own object once isAlive is set and returns false.
 */
#include "game/core/ParticleSystemAutoRecycle.h"

#include "game/core/ObjectPool.h"

void ParticleSystemAutoRecycle::Update() {
    if (isAlive && !isAlive()) ObjectPool::Recycle(&gameObject());
}
