/*
 * Gives the carpets their catalogue: DecorationAsset over CarpetData, nothing added.
 */
#pragma once
#include "game/data/CarpetData.h"
#include "game/data/DecorationAsset.h"

class CarpetsAsset : public DecorationAsset<CarpetData> {};
