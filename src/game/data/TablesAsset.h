/*
 * Binds the decoration asset template to TableData, adding no members.
 */
#pragma once
#include "game/data/DecorationAsset.h"
#include "game/data/TableData.h"

class TablesAsset : public DecorationAsset<TableData> {};
