#pragma once
#include <optional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"
#include "game/ui/anim/UIAnimStatus.h"

class RectTransform;
class Text;

// A large word ("HIGH SCORE") that pops over the play screen and fades away: it comes in over a
// quarter of its time, stays three quarters and leaves over another quarter. Scale type: it
// shrinks from full size (or from the smaller re-trigger size) to half, then shrinks away or
// flies to maxTranY. Zoom type: it comes towards the viewer along local Z and recedes (put a
// UIPerspective on the text so depth shows as size).
//
// Set the fields before the object first becomes active; ToastViews::BuildPerfectToast makes one.
class UIPerfectToast : public Component, public SingleInstance<UIPerfectToast> {
  public:
    // Scene settings.
    UIAnimType type = UIAnimType::Scale;
    float maxTranY = 0; // 0: shrink away; else fly to this anchored Y
    Ref<Text> textMes;
    Ref<RectTransform> textMesRectTransform;
    // Set when created.
    Color textColor;
    float beginTranY = 0;

    // Class-wide state.
    static inline Vector3 scaleMax{1, 1, 1};
    static inline Vector3 scaleRe{0.55f, 0.55f, 0.55f};
    static inline Vector3 scaleMin{0.5f, 0.5f, 0.5f};
    static inline bool isAnimation = false;
    static inline bool waitAnimationDone = false;
    static inline float timeIn = 0.25f;
    static inline float timeDelay = 0.25f;

    // 1.5 s, not waited for, in the scene's colour.
    void Show(const std::string& mes);
    // A word shown with waitAnimation cannot be replaced until it has gone. An all-zero colour
    // (or none) keeps the scene's colour.
    void Show(const std::string& mes, float timeAutoHide, bool waitAnimation = false,
              std::optional<Color> color = std::nullopt);

    void Awake() override;

  private:
    void ScaleAnimation(Vector3 start);
    void ZoomAnimation(float startZ);
    unsigned generation_ = 0; // disowns the end of a word that was replaced
};
