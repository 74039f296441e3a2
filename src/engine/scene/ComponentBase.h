#pragma once
// The Component class alone, for the headers GameObject and Transform build on. Everyone else
// includes engine/scene/Component.h, which brings the object and the transform as well.
#include <concepts>
#include <cstdint>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

class GameObject;
class Transform;
class Collider2D;

using RoutineHandle = uint64_t;

// A behaviour attached to a GameObject. The runtime calls the virtual hooks at fixed moments of
// the frame; a failure escaping a hook is logged as an exception naming the object.
class Component : public Object {
  public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    void name(std::string n) override;

    bool enabled() const { return enabled_; }
    void enabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // Routines run on this component; they stop when it is destroyed or its object goes inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}

    // Kinds a layer above gives its components (the UI's roles), so that a walk over objects can
    // tell from one byte of the object whether any of its components is of interest.
    uint8_t marks() const { return marks_; }

  protected:
    // Set in the constructor: the object reads it when the component is attached.
    void marks(uint8_t value) { marks_ = value; }

  private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false; // OnEnable ran without a matching OnDisable
    bool started_ = false;
    uint8_t hooks_ = 0xFF; // the per-frame hooks this class overrides (SceneDetail::Hook)
    uint8_t listed_ = 0;   // the per-frame hook lists of the World that hold it now
    uint8_t marks_ = 0;
    uint64_t serial_ = 0; // creation order, the order of every pass
};

namespace SceneDetail {
namespace Hook {
inline constexpr uint8_t Start = 1, FixedUpdate = 2, Update = 4, LateUpdate = 8;
}
// A class whose hook name still finds Component's own empty one has not overridden it. Anything
// else, a private or protected override included, counts as overriding and is called.
template <class T>
concept KeepsStart = requires {
    { &T::Start } -> std::same_as<void (Component::*)()>;
};
template <class T>
concept KeepsFixedUpdate = requires {
    { &T::FixedUpdate } -> std::same_as<void (Component::*)()>;
};
template <class T>
concept KeepsUpdate = requires {
    { &T::Update } -> std::same_as<void (Component::*)()>;
};
template <class T>
concept KeepsLateUpdate = requires {
    { &T::LateUpdate } -> std::same_as<void (Component::*)()>;
};
// The frame calls only these hooks of a T, which saves a call per component and pass.
template <class T> constexpr uint8_t HooksOf() {
    return static_cast<uint8_t>(
        (KeepsStart<T> ? 0 : Hook::Start) | (KeepsFixedUpdate<T> ? 0 : Hook::FixedUpdate) |
        (KeepsUpdate<T> ? 0 : Hook::Update) | (KeepsLateUpdate<T> ? 0 : Hook::LateUpdate));
}
} // namespace SceneDetail
