#include "content/battle/BattleLayout.h"

#include <algorithm>

#include "engine/world/Screen.h"

namespace BattleLayout {

float MapWidth() {
    const float aspect =
        Screen::height() > 0 ? static_cast<float>(Screen::width()) / Screen::height() : MapAspect;
    // A little wider than the view so no edge ever shows while the camera shakes.
    return std::max(2 * ViewHalfHeight * MapAspect, 2 * ViewHalfHeight * aspect) + 0.2f;
}

float MapHeight() {
    return MapWidth() / MapAspect;
}

} // namespace BattleLayout
