#pragma once
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/ComponentBase.h"

// Position, rotation (Euler degrees) and scale relative to the parent, plus the ordered children.
// The world is 2D: rotation about Z turns children; X and Y angles are kept but do not move them.
class Transform : public Component {
  public:
    Transform() = default;
    ~Transform() override;

    Transform* parent() const { return parent_; }
    // Keeps the world position by default, as component engines do.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    // A direct child by name, or a path "a/b/c" of names.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    Transform* root();

    Vector3 localPosition() const { return localPosition_; }
    void localPosition(Vector3 p) {
        localPosition_ = p;
        OnTransformChanged();
    }
    // Each angle in [0, 360).
    Vector3 localEulerAngles() const;
    void localEulerAngles(Vector3 e) {
        localEuler_ = e;
        OnTransformChanged();
    }
    Vector3 localScale() const { return localScale_; }
    void localScale(Vector3 s) {
        localScale_ = s;
        OnTransformChanged();
    }

    Vector3 position() const;
    void position(Vector3 world);
    Vector3 eulerAngles() const;
    void eulerAngles(Vector3 world);
    // Product of the scales up the hierarchy.
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Bumped on every change to this transform or an ancestor's; renderers and physics compare it.
    uint64_t version() const;

    // A RectTransform: asked so often by the UI's walks that a cast would show.
    bool isRect() const { return isRect_; }

  protected:
    explicit Transform(bool rect) : isRect_(rect) {}
    virtual void OnTransformChanged();

  private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
    uint64_t localVersion_ = 0;
    bool isRect_ = false;
};
