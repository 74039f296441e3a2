/*
 * Gives the ceilings their catalogue: DecorationAsset over CeillingData, nothing added.
 */
#pragma once
#include "game/data/CeillingData.h"
#include "game/data/DecorationAsset.h"

class CeillingAsset : public DecorationAsset<CeillingData> {};
