#pragma once
#include "game/data/DecorationItem.h"

// One tables item of the room.
class TableData : public DecorationItem {};
