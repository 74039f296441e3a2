#pragma once

struct EngineOptions;
class Engine;

// Registers every scene builder of the game with the scene manager.
void RegisterContent();
// Adds the runtime systems a run needs (window or offscreen renderer, input, physics, audio).
void AttachRuntimeSystems(Engine& engine);
