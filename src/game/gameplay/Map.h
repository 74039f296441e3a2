#pragma once
#include "engine/scene/Component.h"

// Marks the root of a map-section template.
class Map : public Component {};
