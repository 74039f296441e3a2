#pragma once
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/RuntimeSession.h"

// Base of a component that exists once and is created on first use when no scene placed it.
// T names its scene object with `static constexpr const char* TypeName`. Once the registered
// instance is destroyed it stays gone for the rest of the run: Instance() returns null.
template <class T>
class LazySingleton : public Component {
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
    // Derived classes with their own handlers call these first.
    void Awake() override {
        SyncSession();
        T* self = static_cast<T*>(this);
        if (!instance && !singletonDestroyed) {
            instance = self;
        } else if (instance.get() != self) {
            Destroy(this);
        }
    }
    void OnDestroy() override {
        if (instance.get() == static_cast<T*>(this)) {
            singletonDestroyed = true;
            instance.reset();
        }
    }

    static inline Ref<T> instance;
    static inline bool singletonDestroyed = false;

private:
    // A new Engine is a new run: what the previous one destroyed does not carry over.
    static void SyncSession() {
        uint64_t now = RuntimeSession::Current();
        if (now == session) return;
        session = now;
        singletonDestroyed = false;
        instance.reset();
    }
    static inline uint64_t session = 0;
};
