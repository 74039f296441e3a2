#pragma once
#include "game/data/DecorationItem.h"

// One chairs item of the room.
class ChairData : public DecorationItem {};
