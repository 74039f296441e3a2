/*
 * Runs a prefab's builder on a fresh inactive root, then names the copy and activates it if
 * wanted.
 */
#include "engine/scene/Prefab.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

GameObject* Prefab::Instantiate(Transform* parent) const {
    // Build inactive so that Awake and OnEnable run once the tree is complete.
    GameObject* holder = GameObject::Create(name_, parent ? &parent->gameObject() : nullptr, ui_);
    holder->SetActive(false);
    try {
        if (builder_) builder_(*holder);
    } catch (const std::exception& e) {
        // A tree left half built by the exception is still named, activated and returned.
        Log::Exception("Exception while building prefab \"" + name_ + "\": " + e.what());
    }
    holder->name(name_ + "(Clone)");
    if (active_) holder->SetActive(true);
    return holder;
}

GameObject* Prefab::Instantiate(Transform* parent, Vector3 position) const {
    GameObject* obj = Instantiate(parent);
    // Hooks run by the activation see the earlier position.
    obj->transform().position(position);
    return obj;
}
