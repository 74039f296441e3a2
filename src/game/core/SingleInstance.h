#pragma once
#include "engine/scene/Ref.h"

// The one way a game component is the single instance of its type, reached as T::instance:
//
//     class CoinManager : public Component, public SingleInstance<CoinManager> { ... };
//     void CoinManager::Awake() { RegisterInstance(); ... }
//
// `instance` is a weak handle: it reads as none once the registered component is destroyed, so
// nothing clears it by hand, and destroying a copy that is not registered leaves it alone. A new
// Engine destroys every object of the previous run, so a new run starts with none as well.
// Types that need more build on this and say so: LazySingleton (created on first use, none once
// destroyed), ObjectPool (found or created), GameManagerBase (also sets the frame rate).
template <class T> class SingleInstance {
  public:
    static inline Ref<T> instance;

  protected:
    SingleInstance() = default;
    ~SingleInstance() = default;

    // Creation handler, usual rule: the newest copy becomes the instance.
    void RegisterInstance() { instance = Self(); }

    // Creation handler, for the types where the first copy stays: false when another live copy
    // is registered, and the caller then removes itself.
    bool ClaimInstance() {
        if (instance && instance.get() != Self()) return false;
        instance = Self();
        return true;
    }

  private:
    T* Self() { return static_cast<T*>(this); }
};
