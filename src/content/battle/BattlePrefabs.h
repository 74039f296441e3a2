#pragma once
#include <vector>

#include "engine/scene/Prefab.h"

// The battle's templates. They live for the whole process because object pools key on them.
struct BattlePrefabs {
    PrefabPtr player;
    std::vector<PrefabPtr> meteors; // rocky, icy, fiery
    PrefabPtr heart;
    PrefabPtr smoke;
    std::vector<PrefabPtr> maps; // in play order

    static const BattlePrefabs& Get();
};
