#pragma once
#include "game/data/DecorationItem.h"

// One carpets item of the room.
class CarpetData : public DecorationItem {};
