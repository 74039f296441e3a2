#pragma once
#include "game/data/DecorationItem.h"

// One wall item of the room (the room's skin).
class SkinData : public DecorationItem {};
