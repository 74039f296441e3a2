#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"

class RectTransform;
class UIAnimation;

// Records the root of the UI (the banner areas hang below its rectangle) and runs routines for
// code that is not a component. The newest one wins: it destroys the object of the one before.
class UIAnimManager : public Component, public SingleInstance<UIAnimManager> {
  public:
    static inline Ref<Transform> RootTransform;
    static inline Ref<Transform> SafeAreaTransform;
    static inline std::vector<Ref<UIAnimation>> ScreenList;
    static inline std::vector<Ref<UIAnimation>> PopupList;
    static inline Ref<RectTransform> RootRectTransform;
    static inline Vector2 startAnchoredPosition2D{};

    // Starts the routine on the live instance; nothing without one.
    static void StartDoRoutine(Routine enumerator);

    void Awake() override;
};
