/*
 * Takes the session number from the current Engine on every call, caching nothing.
 */
#include "game/core/RuntimeSession.h"

#include "engine/loop/Engine.h"

uint64_t RuntimeSession::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->generation() : 0;
}
