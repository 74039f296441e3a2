#pragma once
#include "engine/math/Vector.h"

// The battle playfield for a phone held upright, in world units (y up). The camera shows a fixed
// height; the width follows the screen, and so do the drop zone and the walk range.
namespace BattleLayout {
constexpr float ViewHalfHeight = 5.5f;
// The view spans y -2.4..8.6: objects spawn at y 9, just above the top edge.
constexpr float CameraY = 3.1f;
constexpr float ViewBottom = CameraY - ViewHalfHeight;
// Where feet stand; the character's own origin stays at y 0, where level play puts it.
constexpr float GroundY = -0.8f;
// Map art: 1080 × 1920, its walkable edge 280 px above the bottom.
constexpr float MapAspect = 1080.0f / 1920.0f;
constexpr float MapSurfaceFromBottom = 280.0f / 1920.0f;

// Width of one map section: it covers the view at the screen's aspect.
float MapWidth();
float MapHeight();
} // namespace BattleLayout
