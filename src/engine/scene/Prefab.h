#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/math/Vector.h"

class GameObject;
class Transform;

// A named builder of a GameObject tree: templates are code, not clones of live objects.
class Prefab {
  public:
    using Builder = std::function<void(GameObject& root)>;
    Prefab(std::string name, Builder builder, bool ui = false)
        : name_(std::move(name)), builder_(std::move(builder)), ui_(ui) {}

    const std::string& name() const { return name_; }
    bool activeSelf() const { return active_; }
    void SetActive(bool value) { active_ = value; }
    bool ui() const { return ui_; }

    // Builds a new copy under `parent`; the copy starts active or inactive as the prefab is.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(Transform* parent, Vector3 position) const;

  private:
    std::string name_;
    Builder builder_;
    bool ui_;
    bool active_ = true;
};
using PrefabPtr = std::shared_ptr<Prefab>;

inline GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr) {
    return prefab.Instantiate(parent);
}
