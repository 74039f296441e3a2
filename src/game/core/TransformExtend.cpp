/*
 * Changes one component of a position, scale or rotation by reading the whole vector, replacing
 * that component and writing the vector back, so the other two keep the values just read. The add
 * helpers build on the matching local setters. The last two functions work on the hierarchy
 * instead: one walks down it recursively, the other hands the direct children to the object pool.
 */
#include "game/core/TransformExtend.h"

#include "engine/scene/GameObject.h"
#include "game/core/ObjectPool.h"

void TransformExtend::SetX(Transform& t, float x) {
    auto p = t.position();
    p.x = x;
    t.position(p);
}
void TransformExtend::SetY(Transform& t, float y) {
    auto p = t.position();
    p.y = y;
    t.position(p);
}
void TransformExtend::SetZ(Transform& t, float z) {
    auto p = t.position();
    p.z = z;
    t.position(p);
}

void TransformExtend::SetLocalX(Transform& t, float x) {
    auto p = t.localPosition();
    p.x = x;
    t.localPosition(p);
}
void TransformExtend::SetLocalY(Transform& t, float y) {
    auto p = t.localPosition();
    p.y = y;
    t.localPosition(p);
}
void TransformExtend::SetLocalZ(Transform& t, float z) {
    auto p = t.localPosition();
    p.z = z;
    t.localPosition(p);
}
void TransformExtend::AddLocalX(Transform& t, float dx) {
    // Only x matters from this read; SetLocalX reads the position again to keep y and z.
    SetLocalX(t, t.localPosition().x + dx);
}
void TransformExtend::AddLocalY(Transform& t, float dy) {
    SetLocalY(t, t.localPosition().y + dy);
}
void TransformExtend::AddLocalZ(Transform& t, float dz) {
    SetLocalZ(t, t.localPosition().z + dz);
}

void TransformExtend::SetScaleX(Transform& t, float x) {
    auto s = t.localScale();
    s.x = x;
    t.localScale(s);
}
void TransformExtend::SetScaleY(Transform& t, float y) {
    auto s = t.localScale();
    s.y = y;
    t.localScale(s);
}
void TransformExtend::SetScaleZ(Transform& t, float z) {
    auto s = t.localScale();
    s.z = z;
    t.localScale(s);
}

Vector3 TransformExtend::GetLocalRotation(const Transform& t) {
    Vector3 e = t.localEulerAngles();
    // 270 becomes -90 while exactly 180 stays 180; x and y are returned as read.
    if (e.z > 180) e.z -= 360;
    return e;
}

void TransformExtend::SetRotation2D(Transform& t, float angle) {
    Vector3 e = t.eulerAngles();
    e.z = angle;
    t.eulerAngles(e);
}

void TransformExtend::SetLocalRotation2D(Transform& t, float angle) {
    Vector3 e = t.localEulerAngles();
    e.z = angle;
    t.localEulerAngles(e);
}

void TransformExtend::SetLayer(Transform& trans, int layer) {
    // Overwrites whatever layer each descendant had, so differing layers below the object are
    // lost.
    trans.gameObject().layer = layer;
    for (Transform* child : trans.children())
        SetLayer(*child, layer);
}

Transform& TransformExtend::ClearChild(Transform& t) {
    // Recycling moves each child away, so walk a copy.
    std::vector<Transform*> children = t.children();
    // Only direct children are passed to the pool; deeper descendants are not visited here.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        ObjectPool::Recycle(&(*it)->gameObject());
    // Hands back the same transform so that calls can be chained.
    return t;
}
