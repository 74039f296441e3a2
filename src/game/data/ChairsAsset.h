/*
 * Gives the chairs their catalogue: DecorationAsset over ChairData, nothing added.
 */
#pragma once
#include "game/data/ChairData.h"
#include "game/data/DecorationAsset.h"

class ChairsAsset : public DecorationAsset<ChairData> {};
