#pragma once
#include <cstddef>

#include "engine/scene/Prefab.h"

// However the caller holds a template, the pool keys on the Prefab itself.
struct PrefabRef {
    Prefab* prefab = nullptr;
    PrefabRef(std::nullptr_t) {}
    PrefabRef(Prefab* p) : prefab(p) {}
    PrefabRef(Prefab& p) : prefab(&p) {}
    PrefabRef(const PrefabPtr& p) : prefab(p.get()) {}
};
