/*
 * Wraps the Transform accessors so that callers can read or set a single component without
 * handling the vector themselves. Plain reads and whole-vector writes are inline and go straight
 * to the transform, while setters that must preserve the other components are defined in the
 * source file. Names with "Local" use the values relative to the parent, the others the world
 * values, except that scale is local throughout. The class holds no state, so each call depends
 * only on the transform passed in.
 */
#pragma once
#include <vector>

#include "engine/scene/Transform.h"

// One-line placement helpers. Rotations are Euler degrees; scales are local scales.
class TransformExtend {
  public:
    static float GetPosX(const Transform& t) { return t.position().x; }
    static float GetPosY(const Transform& t) { return t.position().y; }
    static float GetPosZ(const Transform& t) { return t.position().z; }
    static float GetLocalPosX(const Transform& t) { return t.localPosition().x; }
    static float GetLocalPosY(const Transform& t) { return t.localPosition().y; }
    static float GetLocalPosZ(const Transform& t) { return t.localPosition().z; }

    static void SetPosition(Transform& t, Vector3 pos) { t.position(pos); }
    // Leaving out z moves the object to z = 0 instead of keeping its depth; SetX and SetY keep it.
    static void SetPosition(Transform& t, float x, float y, float z = 0) { t.position({x, y, z}); }
    static void SetX(Transform& t, float x);
    static void SetY(Transform& t, float y);
    static void SetZ(Transform& t, float z);

    static void SetLocalPosition(Transform& t, Vector3 pos) { t.localPosition(pos); }
    // As with the world version, an omitted z becomes 0 and does not keep the current local depth.
    static void SetLocalPosition(Transform& t, float x, float y, float z = 0) { t.localPosition({x, y, z}); }
    static void SetLocalX(Transform& t, float x);
    static void SetLocalY(Transform& t, float y);
    static void SetLocalZ(Transform& t, float z);
    static void AddLocalX(Transform& t, float dx);
    static void AddLocalY(Transform& t, float dy);
    static void AddLocalZ(Transform& t, float dz);

    static float GetScaleX(const Transform& t) { return t.localScale().x; }
    static float GetScaleY(const Transform& t) { return t.localScale().y; }
    static float GetScaleZ(const Transform& t) { return t.localScale().z; }
    static void SetScale(Transform& t, float scale) { t.localScale({scale, scale, scale}); }
    static void SetScale(Transform& t, Vector3 scale) { t.localScale(scale); }
    // An omitted z sets the z scale to 1, whatever it was before.
    static void SetScale(Transform& t, float x, float y, float z = 1) { t.localScale({x, y, z}); }
    static void SetScaleX(Transform& t, float x);
    static void SetScaleY(Transform& t, float y);
    static void SetScaleZ(Transform& t, float z);

    static Vector3 GetRotation(const Transform& t) { return t.eulerAngles(); }
    static void SetRotation(Transform& t, Vector3 rot) { t.eulerAngles(rot); }
    // Z comes back in -180..180 (270 reads as -90).
    static Vector3 GetLocalRotation(const Transform& t);
    static void SetLocalRotation(Transform& t, Vector3 rot) { t.localEulerAngles(rot); }
    static float GetRotation2D(const Transform& t) { return t.eulerAngles().z; }
    // Gives z as the transform reports it, without the -180..180 wrap that GetLocalRotation
    // applies.
    static float GetLocalRotation2D(const Transform& t) { return t.localEulerAngles().z; }
    static void SetRotation2D(Transform& t, float angle);
    static void SetLocalRotation2D(Transform& t, float angle);

    // The object first, then its descendants depth first.
    static void SetLayer(Transform& trans, int layer);
    // Both return every child to the object pool, last child first.
    static Transform& ClearChild(Transform& t);
    static Transform& RecycleChild(Transform& t) { return ClearChild(t); }
    // The list is returned by value, so a caller can reparent or recycle children while walking
    // it.
    static std::vector<Transform*> GetChilds(const Transform& t) { return t.children(); }
};
