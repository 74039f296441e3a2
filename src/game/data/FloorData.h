#pragma once
#include "game/data/DecorationItem.h"

// One floors item of the room.
class FloorData : public DecorationItem {};
