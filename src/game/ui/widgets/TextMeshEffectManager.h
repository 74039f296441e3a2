#pragma once
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"

// Floating texts ("+1", "PERFECT"): copies of a template text, pooled, each rising by
// moveYOffset over timeAnimation from where it is spawned, then going back to the pool.
class TextMeshEffectManager : public Component {
  public:
    // A prefab whose root carries the Text to copy.
    PrefabPtr textMesh;
    float moveYOffset = 1;
    float timeAnimation = 0.25f;
    int initialPoolSize = 10;

    // `startPos` is a local position under this object.
    void DoAnimation(const std::string& text, Color color, Vector3 startPos);

    void Start() override;
};
