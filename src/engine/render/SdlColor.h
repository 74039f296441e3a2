#pragma once
// Private to engine/render: includes SDL.
#include <SDL2/SDL.h>

#include "engine/math/Color.h"

inline SDL_Color ToSdlColor(const Color& c) {
    return SDL_Color{c.R8(), c.G8(), c.B8(), c.A8()};
}
