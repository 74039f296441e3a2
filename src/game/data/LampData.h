#pragma once
#include "game/data/DecorationItem.h"

// One lamps item of the room.
class LampData : public DecorationItem {};
