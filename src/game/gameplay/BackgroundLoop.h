#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class TiledRenderer;

// Scrolls the texture of the tiled backdrop on its object with game time.
class BackgroundLoop : public Component {
  public:
    float scrollXSpeed = 0;
    float scrollYSpeed = 0.1f;
    Vector2 offset{};

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    Ref<TiledRenderer> renderer_;
    Vector2 originalOffset_{};
};
