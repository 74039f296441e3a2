#pragma once
// The physics module: the world, bodies and colliders, and its installation into an engine.
#include "engine/loop/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

// Creates a fresh physics world for this engine (replacing an earlier one) and adds it as a
// system. Components enabled before this call are picked up.
void InstallPhysics(Engine& engine);
