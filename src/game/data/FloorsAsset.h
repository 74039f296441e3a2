/*
 * Applies the shared decoration asset template to floor items, adding nothing.
 */
#pragma once
#include "game/data/DecorationAsset.h"
#include "game/data/FloorData.h"

class FloorsAsset : public DecorationAsset<FloorData> {};
