#pragma once
#include "engine/tween/Tween.h"

class GameObject;
class Transform;
class RectTransform;

// Destruction after `delay` seconds of game time. It runs on the tween clock, so Tween::KillAll
// cancels it as it cancels any delayed call.
void Destroy(GameObject* obj, float delay);

// Tweens bound to their transform: they die with it and are grouped under it for Kill(target).
namespace Tweens {
TweenPtr DOMove(Transform& t, Vector3 to, float duration);
TweenPtr DOLocalMoveX(Transform& t, float to, float duration);
TweenPtr DOLocalMoveY(Transform& t, float to, float duration);
TweenPtr DOScale(Transform& t, float to, float duration);
TweenPtr DOScale(Transform& t, Vector3 to, float duration);
TweenPtr DOLocalRotate(Transform& t, Vector3 to, float duration);
TweenPtr DORotateZ(Transform& t, float to, float duration);
TweenPtr DOAnchorPos(RectTransform& t, Vector2 to, float duration);
} // namespace Tweens
