#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"

// Scene effects of the falling objects: the smoke puff where one lands, is caught or is cleared.
class EffectManager : public Component, public SingleInstance<EffectManager> {
  public:
    static constexpr int SmokePoolSize = 10;

    PrefabPtr smoke;

    // A pooled puff under this manager, scaled to 2, at `position` (world).
    void ShowSmoke(Vector3 position);

  protected:
    void Awake() override;
};
