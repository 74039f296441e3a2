#pragma once
#include <optional>

#include "engine/core/Subscription.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"

class ButtonMove;
class Image;
struct Finger;

// Turns the move buttons, the arrow keys (A/D and a gamepad too) into the move direction and the
// character's animation, posted on the bus once per physics step. Left wins when both are held.
class InputManager : public Component, public SingleInstance<InputManager> {
  public:
    Ref<ButtonMove> leftBtn, rightBtn;
    Ref<GameObject> imageArowLeft, imageArowRight;
    bool isCheckPress = false;
    bool isComplete = false;
    // Touch indicators, put back to rest whenever a finger leaves the screen.
    Ref<Image> dragAnchorImg, dragPointImg;
    Vector2 dragAnchorOriginal{};
    float dragAnchorImgAlpha = 1, dragPointImgAlpha = 1;

    static bool LeftHeld();
    static bool RightHeld();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;

  private:
    void OnCompleteLevel(std::optional<bool> done);
    void OnFingerTap(const Finger& finger);
    void OnFingerDown(const Finger& finger);
    void OnFingerUp(const Finger& finger);
    bool Pressed(const Ref<ButtonMove>& button) const;

    Subscription completeLevel_;
};
