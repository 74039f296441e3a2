#pragma once
#include "game/data/DecorationItem.h"

// One windows item of the room.
class WindowsData : public DecorationItem {};
