#pragma once
#include <concepts>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/Action.h"
#include "game/ui/anim/UIAnimStatus.h"

class RectTransform;
class CanvasGroup;
class Image;
class Text;

// Scene-configurable listeners without arguments.
using AnimEvent = Event<>;

// Shows and hides a screen, popup or panel: owns its UIAnimStatus, plays the "in" animation on a
// show and the "out" one on a hide (a slide from or to a screen edge, or a fade of the group
// opacity), passes both on to child elements, and deactivates the object once hidden.
//
// Everything it needs from the outside goes through the class-wide hooks, which the UI manager
// fills when it is created. Set the fields before the object first becomes active.
class UIAnimation : public Component {
  public:
    enum class Type { None = 0, SlideIn = 1, SlideOut = 2, FadeIn = 3, FadeOut = 4 };
    enum class MovePosition {
        ParentPosition = 0,
        LocalPosition = 1,
        TopScreenEdge = 2,
        RightScreenEdge = 3,
        BottomScreenEdge = 4,
        LeftScreenEdge = 5
    };
    enum class NavigationType { None = 0, Screen = 1, Menu = 2, Popup = 3, Toast = 4 };

    using OnStatusChangedDelegate = Delegate<void(UIAnimStatus)>;

    // Scene settings, in declaration order.
    NavigationType navigation = NavigationType::None;
    bool dontPlayWithParent = false;
    bool hideAtStart = true;
    bool hideAtEnd = true;
    bool animationAtStart = false;
    Event<UIAnimStatus> OnStatusChanged;
    Type animationIn = Type::FadeIn;
    MovePosition startPos = MovePosition::ParentPosition;
    float timeAnimationIn = 0.25f;
    float timeDelayIn = 0;
    AnimEvent m_StartEvent;
    AnimEvent m_ShowCompletedEvent;
    Type animationOut = Type::FadeOut;
    MovePosition endPos = MovePosition::ParentPosition;
    float timeAnimationOut = 0.175f;
    float timeDelayOut = 0;
    AnimEvent m_HideStartEvent;
    AnimEvent m_HideCompletedEvent;
    Ref<RectTransform> rectTransform;
    Ref<CanvasGroup> canvasGroup;

    // Class-wide hooks (see UIManager::InitUIAnimation). An empty hook falls back to the same
    // behaviour on this element alone: tweens as the UI manager makes them, routines on the
    // element, no registry.
    using SlideAnimFn = std::function<void(RectTransform*, Vector2 target, float duration, float delay,
                                           Action onStart, Action onComplete, Ease ease)>;
    using FadeCanvasAnimFn = std::function<void(CanvasGroup*, float duration, float delay, float end,
                                                Action onStart, Action onComplete, Ease ease)>;
    using FadeImageAnimFn = std::function<void(Image*, float duration, float delay, float end, Action onStart,
                                               Action onComplete, Ease ease)>;
    static inline SlideAnimFn SlideAnim;
    static inline FadeCanvasAnimFn FadeCanvasAnim;
    static inline FadeImageAnimFn FadeImageAnim;
    static inline std::function<void(Routine)> DoStartRoutine;
    static inline std::function<bool(NavigationType)> CheckScreenExist;
    static inline std::function<bool(NavigationType)> CheckPopupExist;
    static inline std::function<void(UIAnimation*)> AddNewScreen;
    static inline std::function<void(UIAnimation*)> AddNewPopup;
    static inline std::function<RectTransform*()> GetUIParent;
    static inline Vector2 startAnchoredPosition2D{};
    static inline std::function<void(const std::string&)> SoundPlay;

    // Properties.
    UIAnimStatus Status() const { return status; }
    NavigationType Navigation() const { return navigation; }
    bool IsAnimation() const {
        return status == UIAnimStatus::IsAnimationShow || status == UIAnimStatus::IsAnimationHide;
    }
    AnimEvent& OnStart() { return m_StartEvent; }
    AnimEvent& OnShowCompleted() { return m_ShowCompletedEvent; }
    AnimEvent& OnHideStart() { return m_HideStartEvent; }
    AnimEvent& OnHideCompleted() { return m_HideCompletedEvent; }
    // The one-shot callback of the next completed hide.
    const Action& onHideCompleted() const { return onHideCompleted_; }
    void onHideCompleted(Action value) { onHideCompleted_ = std::move(value); }
    // The element's rectangle, fetched again when it is missing.
    RectTransform* GetRectTransform();

    // Show and hide. A show is dropped while a registered element of the same navigation kind is
    // sliding in; both wait, a frame at a time, for the element to stop animating.
    void Show() { Show(Action{}, Action{}, Action{}, false); }
    template <class B>
    requires std::same_as<B, bool>
    void Show(B playback) { Show(Action{}, Action{}, Action{}, playback); }
    virtual void Show(Action onStart, Action onCompleted = {}, bool playback = true);
    // Stores `onHide` as the one-shot hide callback at once, even when the show is then dropped.
    virtual void Show(Action onStart, Action onCompleted, Action onHide, bool playback = true);
    virtual void Hide(Action onCompleted = {});

    // Plays one animation at once, without the state handling of Show and Hide.
    void Play(Type type, bool playBack = false, Action onStart = {}, Action onShowCompleted = {},
              Action onHideCompleted = {});

    // The four animation bodies.
    void SlideIn(RectTransform* rect, Vector2 from, float timeAnimation, float timeDelay,
                 Action actionOnStart, Action actionOnComplete, Ease ease);
    void SlideOut(RectTransform* rect, Vector2 to, float timeAnimation, float timeDelay,
                  Action actionOnComplete, Ease ease);
    void FaceIn(RectTransform* rect, float timeAnimation, float timeDelay, float end = 1,
                Action actionOnStart = {}, Action actionOnComplete = {}, Ease ease = Ease::OutCubic);
    void FaceOut(RectTransform* rect, float timeAnimation, float timeDelay, float end = 0,
                 Action actionOnComplete = {}, Ease ease = Ease::InCubic);

    // Cascades to the direct children that carry their own UIAnimation.
    void ShowElements(Action actionOnCompleted);
    void HideElements(Action actionOnCompleted);

    // The anchored position a slide starts from or ends at.
    Vector2 GetPosition(MovePosition movePosition);

    // One-shot tweens for widgets and screens. Each returns the tween it made (null without a
    // target, after an error line).
    static TweenPtr DoShakeScreen(Transform* transform, float timeAnimation, float strength,
                                  float timeDelay = 0.01f, Action onDone = {});
    static TweenPtr DoScale(Transform* transform, float scaleTo = 1.05f, float timeAnimation = 0.25f,
                            float delayTime = 0.01f, bool autoRevese = true);
    static TweenPtr DoMoveZ(Transform* transform, float from = 0, float to = -100,
                            float timeAnimation = 0.25f, float delayTime = 0.01f, bool autoRevese = false,
                            Action onDone = {});
    static TweenPtr DoRotateZ(Transform* transform, float to = 90, float timeAnimation = 0.25f,
                              float delayTime = 0.01f, Action onDone = {});
    static void DoAlpha(Image* image, float from = 1, float to = 0, float timeAnimation = 0.25f,
                        float delayTime = 0.01f, bool autoRevese = false, Action onDone = {});
    static TweenPtr DoNumber(Text* text, int startValue, int endValue, std::string fomat, Action onDone = {});
    static TweenPtr DoNumber(Text* text, int startValue, int endValue, std::string fomat,
                             float timeAnimationScale, std::string soundCount, std::string soundCompleted,
                             Action onDone = {});

    static const char* TypeName(Type type);

    void Awake() override;
    void Start() override;

  private:
    static Routine ShowAsync(Ref<UIAnimation> self, bool playback, Action onStart, Action onCompleted);
    static Routine HideAsync(Ref<UIAnimation> self, Action onCompleted);
    void StartAnimRoutine(Routine routine);
    void SetStatus(UIAnimStatus value);
    // Both cascades: the children's "in" animation, or their "out" one.
    void PlayElements(bool show, Action actionOnCompleted);
    void ShowCompleted(const Action& onCompleted);
    void HideCompleted(const Action& onCompleted);
    CanvasGroup* FindOrAddCanvasGroup(RectTransform* rect);
    RectTransform& RequireRect(RectTransform* rect);
    // Completes the slides on the element's rectangle without letting their callbacks act.
    void CompleteSlidesSilently(RectTransform* rect);
    Action Guarded(Action action);

    UIAnimStatus status = UIAnimStatus::IsHide;
    Action onHideCompleted_;
    // Bumped to disown the callbacks of slides already running on the rectangle.
    unsigned slideGeneration_ = 0;
    bool played_ = false;
};
