/*
 * A coroutine that waits for the next frame and finishes.
 */
#include "game/ads/ATTHelper.h"

#include "engine/routine/Wait.h"

Routine ATTHelper::DOCheckATT() {
    co_await Wait::NextFrame();
}
