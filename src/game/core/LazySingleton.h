#pragma once
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/RuntimeSession.h"
#include "game/core/SingleInstance.h"

// Base of a component that exists once and is created on first use when no scene placed it.
// Built on SingleInstance, with two differences: the first copy stays (a later one destroys
// itself), and callers go through Instance(), which creates the component when none exists.
// T names its scene object with `static constexpr const char* TypeName`. Once the registered
// instance is destroyed it stays gone for the rest of the run: Instance() returns null.
template <class T> class LazySingleton : public Component, public SingleInstance<T> {
  public:
    static T* Instance() {
        SyncSession();
        if (singletonDestroyed) {
            Log::Warning("[Singleton] Singleton was already destroyed by quiting game. Returning null");
            return nullptr;
        }
        if (!instance) {
            // Kept out of the loaded scenes: unloading the scene that happened to be active must
            // not take the instance, and with it every later access, away.
            GameObject* obj = GameObject::Create(T::TypeName);
            DontDestroyOnLoad(obj);
            obj->template AddComponent<T>();
        }
        return instance.get();
    }

  protected:
    // Only through Instance(), which creates the component on demand.
    using SingleInstance<T>::instance;

    // Derived classes with their own handlers call these first.
    void Awake() override {
        SyncSession();
        if (singletonDestroyed || !this->ClaimInstance()) {
            if (instance.get() != static_cast<T*>(this)) Destroy(this);
        }
    }
    // Only the registered one's destruction counts; the handle itself reads null from then on.
    void OnDestroy() override {
        if (instance.get() == static_cast<T*>(this)) singletonDestroyed = true;
    }

    static inline bool singletonDestroyed = false;

  private:
    // A new Engine is a new run: what the previous one destroyed does not carry over.
    static void SyncSession() {
        uint64_t now = RuntimeSession::Current();
        if (now == session) return;
        session = now;
        singletonDestroyed = false;
    }
    static inline uint64_t session = 0;
};
