/*
 * Gives the decoration asset template a named type for SkinData items.
 */
#pragma once
#include "game/data/DecorationAsset.h"
#include "game/data/SkinData.h"

class SkinsAsset : public DecorationAsset<SkinData> {};
