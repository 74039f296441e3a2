/*
 * Takes its whole behaviour from DecorationAsset, applied to WindowsData items.
 */
#pragma once
#include "game/data/DecorationAsset.h"
#include "game/data/WindowsData.h"

class WindowsAsset : public DecorationAsset<WindowsData> {};
