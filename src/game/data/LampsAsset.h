/*
 * Binds the DecorationAsset template to LampData and adds no members.
 */
#pragma once
#include "game/data/DecorationAsset.h"
#include "game/data/LampData.h"

class LampsAsset : public DecorationAsset<LampData> {};
