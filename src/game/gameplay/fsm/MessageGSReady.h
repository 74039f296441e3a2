#pragma once

// The record lives with the state data it travels in, below the gameplay folder.
#include "game/core/GameStateData.h"
