/*
 * Builds tweens that read a property of a transform when they start and write it back on each
 * step. The closures hold a plain pointer, so the tweens go through Bind, which passes on the life
 * token that Tween::Advance tests before it runs them. The delayed Destroy uses the same tween
 * list through DelayedCall.
 */
#include "engine/tween/Shortcuts.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"

void Destroy(GameObject* obj, float delay) {
    if (!obj) return;
    Ref<GameObject> ref(obj);
    // Even a delay of 0 leaves the object in place until Tween::UpdateAll runs the call, and ref
    // is tested again then because the object may have gone meanwhile.
    Tween::DelayedCall(delay, [ref] {
        if (ref) Destroy(ref.get());
    });
}

namespace Tweens {
namespace {
template <class T> TweenPtr Bind(TweenPtr tw, T& target) {
    // The cast picks the SetTarget overload that takes a life token; the const void* one would
    // store only the address.
    return tw->SetTarget(static_cast<const Object*>(&target));
}
} // namespace

TweenPtr DOMove(Transform& t, Vector3 to, float d) {
    Transform* p = &t;
    return Bind(Tween::To([p] { return p->position(); }, [p](Vector3 v) { p->position(v); }, to, d), t);
}
TweenPtr DOLocalMoveX(Transform& t, float to, float d) {
    Transform* p = &t;
    return Bind(Tween::To([p] { return p->localPosition().x; },
                          [p](float x) {
                              // Read again on each step, so only x is replaced and a tween on y
                              // can run at the same time.
                              auto v = p->localPosition();
                              v.x = x;
                              p->localPosition(v);
                          },
                          to, d),
                t);
}
TweenPtr DOLocalMoveY(Transform& t, float to, float d) {
    Transform* p = &t;
    return Bind(Tween::To([p] { return p->localPosition().y; },
                          [p](float y) {
                              auto v = p->localPosition();
                              v.y = y;
                              p->localPosition(v);
                          },
                          to, d),
                t);
}
TweenPtr DOScale(Transform& t, float to, float d) {
    return DOScale(t, Vector3{to, to, to}, d);
}
TweenPtr DOScale(Transform& t, Vector3 to, float d) {
    Transform* p = &t;
    return Bind(Tween::To([p] { return p->localScale(); }, [p](Vector3 v) { p->localScale(v); }, to, d), t);
}
TweenPtr DOLocalRotate(Transform& t, Vector3 to, float d) {
    Transform* p = &t;
    // Each angle is interpolated as a plain number, not along the shorter way round: 350 to 10
    // passes 180 at half progress.
    return Bind(
        Tween::To([p] { return p->localEulerAngles(); }, [p](Vector3 v) { p->localEulerAngles(v); }, to, d),
        t);
}
TweenPtr DORotateZ(Transform& t, float to, float d) {
    Transform* p = &t;
    return Bind(Tween::To([p] { return p->localEulerAngles().z; },
                          [p](float z) {
                              auto e = p->localEulerAngles();
                              e.z = z;
                              p->localEulerAngles(e);
                          },
                          to, d),
                t);
}
TweenPtr DOAnchorPos(RectTransform& t, Vector2 to, float d) {
    RectTransform* p = &t;
    return Bind(
        Tween::To([p] { return p->anchoredPosition(); }, [p](Vector2 v) { p->anchoredPosition(v); }, to, d),
        t);
}
} // namespace Tweens
