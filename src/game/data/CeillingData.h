#pragma once
#include "game/data/DecorationItem.h"

// One ceiling item of the room.
class CeillingData : public DecorationItem {};
