#pragma once
#include "game/core/GameOptions.h"

struct EngineOptions;
class Engine;

// The game's name, identifier, data folder, log file and window title, for the engine to use.
void SetGameIdentity(EngineOptions& options);
// Registers every scene builder of the game with the scene manager.
void RegisterContent();
// Adds the runtime systems a run needs (window or offscreen renderer, input, physics, audio) and
// hands the game its flags for this run.
void AttachRuntimeSystems(Engine& engine, const GameOptions& game = {});
