/*
 * Forwards an event id chosen at run time, with a type-erased payload, to the bus.
 */
#include "game/gameplay/fsm/FiniteState.h"

#include "game/core/EventDispatcher.h"

void FiniteState::Post(EventID eventID, const std::any& payload) {
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent(eventID, payload);
}
