#pragma once
#include "engine/scene/Prefab.h"

// A pool the scene asks for at start: `size` copies of `prefab`.
struct StartupPool {
    int size = 0;
    PrefabPtr prefab;
};
