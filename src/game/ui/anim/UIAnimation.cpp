/*
 * Runs the show and hide cycle of a UI element. Show and Hide wrap the request in a routine that
 * waits until the element stops animating, marks it as animating and calls Play, which picks a
 * slide or fade body. The body starts tweens whose callbacks fire the events and lead to
 * ShowCompleted or HideCompleted, where the status settles. A show reaches the child elements
 * after the element's own tween, while a hide starts them alongside it. Callbacks hold a Ref and
 * test it, because the element can be destroyed between frames or by a listener.
 */
#include "game/ui/anim/UIAnimation.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/anim/UIAnimPosition.h"
#include "game/ui/anim/UIAnimTweens.h"

const char* UIAnimation::TypeName(Type type) {
    switch (type) {
    case Type::None:
        return "None";
    case Type::SlideIn:
        return "SlideIn";
    case Type::SlideOut:
        return "SlideOut";
    case Type::FadeIn:
        return "FadeIn";
    case Type::FadeOut:
        return "FadeOut";
    }
    // Reached only by a value that matches no enumerator, such as Type(7), so callers can print
    // the result without a null check.
    return "Unknown";
}

void UIAnimation::Awake() {
    rectTransform = gameObject().rectTransform();
}

void UIAnimation::Start() {
    try {
        // An element played before its first frame keeps what that play did.
        if (!played_) gameObject().SetActive(!hideAtStart);
        // If hideAtStart has just deactivated the object, this show needs the DoStartRoutine hook:
        // without it, StartAnimRoutine refuses an inactive element and logs a warning.
        if (animationAtStart) Show();
    } catch (const std::exception& e) {
        Log::Error("[UIAnimation] " + gameObject().name() + std::string(37, '!') + e.what());
    }
}

RectTransform* UIAnimation::GetRectTransform() {
    if (!rectTransform) rectTransform = gameObject().rectTransform();
    return rectTransform.get();
}

// Turns a missing rectangle into an exception. Play catches it and resets the status; code that
// calls an animation body directly has to handle it itself.
RectTransform& UIAnimation::RequireRect(RectTransform* rect) {
    if (!rect) throw std::runtime_error("the element has no RectTransform");
    return *rect;
}

void UIAnimation::SetStatus(UIAnimStatus value) {
    // Listeners hear about changes only. The field is written before the event, so a listener that
    // asks for Status() already gets the new value.
    if (status == value) return;
    status = value;
    OnStatusChanged.Invoke(value);
}

// ---- Show and hide ---------------------------------------------------------------------------

void UIAnimation::Show(Action onStart, Action onCompleted, bool playback) {
    Show(std::move(onStart), std::move(onCompleted), Action{}, playback);
}

void UIAnimation::Show(Action onStart, Action onCompleted, Action onHide, bool playback) {
    // Replaces whatever an earlier show left here. The overload without onHide passes an empty
    // action, so it clears a pending hide callback.
    onHideCompleted_ = std::move(onHide);
    StartAnimRoutine(ShowAsync(Ref<UIAnimation>(this), playback, std::move(onStart), std::move(onCompleted)));
}

void UIAnimation::Hide(Action onCompleted) {
    StartAnimRoutine(HideAsync(Ref<UIAnimation>(this), std::move(onCompleted)));
}

void UIAnimation::StartAnimRoutine(Routine routine) {
    if (DoStartRoutine) {
        DoStartRoutine(std::move(routine));
        return;
    }
    // No UI manager: the element runs the routine itself, which it can only do while active.
    if (!gameObject().activeInHierarchy()) {
        Log::Warning("[UIAnimaion] " + gameObject().name() +
                     " is inactive and there is no UIManager to animate it");
        return;
    }
    StartRoutine(std::move(routine));
}

// Static, with the element passed as a Ref by value: the routine's frame keeps its own handle and
// can notice after each wait that the element is gone.
Routine UIAnimation::ShowAsync(Ref<UIAnimation> self, bool playback, Action onStart, Action onCompleted) {
    if (!self) co_return;
    NavigationType nav = self->navigation;
    // Checked once, before the wait. A show dropped here changes no status and runs neither of its
    // callbacks.
    if ((CheckScreenExist && CheckScreenExist(nav)) || (CheckPopupExist && CheckPopupExist(nav))) co_return;
    while (self && self->IsAnimation())
        co_await Wait::NextFrame();
    // The wait may have ended because the element was destroyed, or because another show finished
    // first. In the second case this request ends without calling its callbacks.
    if (!self || self->status == UIAnimStatus::IsShow) co_return;
    self->SetStatus(UIAnimStatus::IsAnimationShow);
    // Copied before Play, whose callbacks may change the setting or destroy the element; the check
    // below must judge the type that was really played.
    Type type = self->animationIn;
    self->Play(type, playback, std::move(onStart), std::move(onCompleted), Action{});
    // A type that plays nothing would hold the gate shut for good; settle at once instead.
    if (self && !UIAnimTweens::IsPlayable(type) && self->status == UIAnimStatus::IsAnimationShow)
        self->SetStatus(UIAnimStatus::IsShow);
}

Routine UIAnimation::HideAsync(Ref<UIAnimation> self, Action onCompleted) {
    while (self && self->IsAnimation())
        co_await Wait::NextFrame();
    // Hiding an element that is already hidden does nothing, and onCompleted is not called.
    if (!self || self->status == UIAnimStatus::IsHide) co_return;
    self->SetStatus(UIAnimStatus::IsAnimationHide);
    Type type = self->animationOut;
    self->Play(type, false, Action{}, Action{}, std::move(onCompleted));
    if (self && !UIAnimTweens::IsPlayable(type) && self->status == UIAnimStatus::IsAnimationHide)
        self->SetStatus(UIAnimStatus::IsHide);
}

void UIAnimation::Play(Type type, bool playBack, Action onStart, Action onShowCompleted,
                       Action onHideCompleted) {
    // Must be set before a body activates the object. Start may run after that activation and
    // would otherwise apply hideAtStart to an element that is just being shown.
    played_ = true;
    try {
        // Menu, Toast and None elements are not registered. Both directions pass through here, so
        // the hooks receive the element on a hide as well.
        if (navigation == NavigationType::Popup && AddNewPopup)
            AddNewPopup(this);
        else if (navigation == NavigationType::Screen && AddNewScreen)
            AddNewScreen(this);
        // The type decides which callbacks count: the two "in" types use onStart and
        // onShowCompleted, the two "out" types only onHideCompleted.
        switch (type) {
        case Type::SlideIn:
            // Playback swaps the edge the slide comes from. With startPos left and endPos right, a
            // plain Show() enters from the left and Show(true) from the right; both end at
            // startAnchoredPosition2D.
            SlideIn(GetRectTransform(), GetPosition(playBack ? endPos : startPos), timeAnimationIn,
                    timeDelayIn, std::move(onStart), std::move(onShowCompleted), Ease::OutCubic);
            break;
        case Type::SlideOut:
            SlideOut(GetRectTransform(), GetPosition(playBack ? startPos : endPos), timeAnimationOut,
                     timeDelayOut, std::move(onHideCompleted), Ease::InCubic);
            break;
        case Type::FadeIn:
            FaceIn(GetRectTransform(), timeAnimationIn, timeDelayIn, 1, std::move(onStart),
                   std::move(onShowCompleted), Ease::OutCubic);
            break;
        case Type::FadeOut:
            FaceOut(GetRectTransform(), timeAnimationOut, timeDelayOut, 0, std::move(onHideCompleted),
                    Ease::InCubic);
            break;
        default:
            Log::Warning(std::string("[UIAnimaion] ") + TypeName(type) + " not implemented!");
            break;
        }
    } catch (const std::exception& e) {
        // Leaving the animating status matters most here: ShowAsync and HideAsync wait for as long
        // as IsAnimation() holds, so a failed play would otherwise block later requests.
        SetStatus(UIAnimStatus::IsHide);
        bool gone = IsDestroying() || gameObject().IsDestroying();
        // No stack traces in this runtime: the trace part stays empty.
        Log::Error(std::string("[UIAnimaion] SlideIn: ") + (gone ? "True" : "False") + "  " +
                   gameObject().name() + " | " + " " + e.what());
    }
}

// ---- Animation bodies ------------------------------------------------------------------------

namespace {
void CallSlide(RectTransform* rect, Vector2 target, float duration, float delay, Action onStart,
               Action onComplete, Ease ease) {
    if (UIAnimation::SlideAnim)
        UIAnimation::SlideAnim(rect, target, duration, delay, std::move(onStart), std::move(onComplete),
                               ease);
    else
        UIAnimTweens::Slide(rect, target, duration, delay, std::move(onStart), std::move(onComplete), ease);
}
void CallFadeCanvas(CanvasGroup* group, float duration, float delay, float end, Action onStart,
                    Action onComplete, Ease ease) {
    if (UIAnimation::FadeCanvasAnim)
        UIAnimation::FadeCanvasAnim(group, duration, delay, end, std::move(onStart), std::move(onComplete),
                                    ease);
    else
        UIAnimTweens::FadeCanvas(group, duration, delay, end, std::move(onStart), std::move(onComplete),
                                 ease);
}
} // namespace

// Binds the action to the slide generation current at this moment. If it is wrapped at generation
// 4 and CompleteSlidesSilently then raises the counter to 5, the later call finds 5 != 4 and does
// nothing. Wrap new callbacks after the bump, not before.
Action UIAnimation::Guarded(Action action) {
    return [self = Ref<UIAnimation>(this), generation = slideGeneration_, action = std::move(action)] {
        if (self && self->slideGeneration_ == generation && action) action();
    };
}

void UIAnimation::CompleteSlidesSilently(RectTransform* rect) {
    // Has to precede Complete, which fires the old callbacks: with the counter unchanged they
    // would pass the guard, and an interrupted slide-out could deactivate the element being shown.
    ++slideGeneration_;
    Tween::Complete(static_cast<const Object*>(rect));
}

CanvasGroup* UIAnimation::FindOrAddCanvasGroup(RectTransform* rect) {
    if (!canvasGroup) {
        GameObject& obj = rect->gameObject();
        // A group already on the object is reused, so its other settings stay in force; one is
        // added only when there is none.
        CanvasGroup* group = obj.GetComponent<CanvasGroup>();
        canvasGroup = group ? group : obj.AddComponent<CanvasGroup>();
    }
    return canvasGroup.get();
}

void UIAnimation::SlideIn(RectTransform* rect, Vector2 from, float timeAnimation, float timeDelay,
                          Action actionOnStart, Action actionOnComplete, Ease ease) {
    RectTransform& r = RequireRect(rect);
    // A slide needs no group, so none is added. An existing one may still be at alpha 0 from an
    // earlier fade-out, which would make the slide invisible.
    if (!canvasGroup) canvasGroup = r.gameObject().GetComponent<CanvasGroup>();
    if (canvasGroup) canvasGroup->alpha = 1;
    gameObject().SetActive(true);
    // Completing an old slide moves the rectangle to that slide's end point, so the start position
    // can only be set afterwards.
    CompleteSlidesSilently(&r);
    r.anchoredPosition(from);

    Ref<UIAnimation> self(this);
    auto onStart = [self, actionOnStart = std::move(actionOnStart)] {
        if (actionOnStart) actionOnStart();
        if (self) self->m_StartEvent.Invoke();
    };
    // The element counts as shown only once the child cascade reports back, so its status stays
    // IsAnimationShow while that runs.
    auto onComplete = [self, actionOnComplete = std::move(actionOnComplete)] {
        if (!self) return;
        self->ShowElements([self, actionOnComplete] {
            if (self) self->ShowCompleted(actionOnComplete);
        });
    };
    CallSlide(&r, startAnchoredPosition2D, timeAnimation, timeDelay, Guarded(onStart), Guarded(onComplete),
              ease);
}

void UIAnimation::SlideOut(RectTransform* rect, Vector2 to, float timeAnimation, float timeDelay,
                           Action actionOnComplete, Ease ease) {
    RectTransform& r = RequireRect(rect);
    // Unlike in SlideIn, the generation is not raised, so the callbacks of a slide finished here
    // still act.
    Tween::Kill(static_cast<const Object*>(&r), true);

    Ref<UIAnimation> self(this);
    auto onStart = [self] {
        if (self) self->m_HideStartEvent.Invoke();
    };
    auto onComplete = [self, actionOnComplete = std::move(actionOnComplete)] {
        if (self) self->HideCompleted(actionOnComplete);
    };
    CallSlide(&r, to, timeAnimation, timeDelay, Guarded(onStart), Guarded(onComplete), ease);
    // Children leave together with the parent, and nothing waits for them. With hideAtEnd and no
    // delays, a parent taking 0.175 s deactivates itself then, even if a child's animation lasts
    // 0.5 s.
    HideElements(Action{});
}

void UIAnimation::FaceIn(RectTransform* rect, float timeAnimation, float timeDelay, float end,
                         Action actionOnStart, Action actionOnComplete, Ease ease) {
    RectTransform& r = RequireRect(rect);
    CanvasGroup* group = FindOrAddCanvasGroup(&r);
    // Finish what still runs before showing: a fade-out completed later would hide us again.
    Tween::Kill(static_cast<const Object*>(group), true);
    Tween::Kill(static_cast<const Object*>(&r), true);
    // Comes after the kills, since completing an old fade writes its end value to alpha, and
    // before activation, so the element does not appear at its old opacity.
    group->alpha = 0;
    gameObject().SetActive(true);

    Ref<UIAnimation> self(this);
    Ref<CanvasGroup> groupRef(group);
    // Runs as the completion of the slide below, possibly after the element or group is gone,
    // hence both Refs. The delay belongs to the fade: meanwhile the element waits, transparent, at
    // its rest position.
    auto fade = [self, groupRef, timeAnimation, timeDelay, end, ease,
                 actionOnStart = std::move(actionOnStart), actionOnComplete = std::move(actionOnComplete)] {
        if (!self || !groupRef) return;
        auto onStart = [self, actionOnStart] {
            if (actionOnStart) actionOnStart();
            if (self) self->m_StartEvent.Invoke();
        };
        auto onComplete = [self, actionOnComplete] {
            if (!self) return;
            self->ShowElements([self, actionOnComplete] {
                if (self) self->ShowCompleted(actionOnComplete);
            });
        };
        // Passed without Guarded, whose counter follows slides on the rectangle and not fades of
        // the group.
        CallFadeCanvas(groupRef.get(), timeAnimation, timeDelay, end, onStart, onComplete, ease);
    };
    // A zero-length slide puts the element at its rest position before the fade.
    CallSlide(&r, startAnchoredPosition2D, 0, 0, Action{}, Guarded(fade), Ease::Linear);
}

void UIAnimation::FaceOut(RectTransform* rect, float timeAnimation, float timeDelay, float end,
                          Action actionOnComplete, Ease ease) {
    RectTransform& r = RequireRect(rect);
    CanvasGroup* group = FindOrAddCanvasGroup(&r);
    // Alpha is not reset here, so the fade-out sets off from the opacity the element has now.
    Tween::Kill(static_cast<const Object*>(group), true);

    Ref<UIAnimation> self(this);
    auto onStart = [self] {
        if (self) self->m_HideStartEvent.Invoke();
    };
    auto onComplete = [self, actionOnComplete = std::move(actionOnComplete)] {
        if (self) self->HideCompleted(actionOnComplete);
    };
    CallFadeCanvas(group, timeAnimation, timeDelay, end, onStart, onComplete, ease);
    HideElements(Action{});
}

// ---- Cascades and completions ----------------------------------------------------------------

namespace {
// Takes a snapshot of the direct children. Playing one can run callbacks that change the
// hierarchy, and a Ref shows when a listed child has been destroyed.
std::vector<Ref<UIAnimation>> ChildElements(Transform& parent) {
    std::vector<Ref<UIAnimation>> out;
    for (Transform* child : parent.children())
        if (auto* anim = child->gameObject().GetComponent<UIAnimation>(); anim && !anim->dontPlayWithParent)
            out.emplace_back(anim);
    return out;
}
} // namespace

void UIAnimation::ShowElements(Action actionOnCompleted) {
    PlayElements(true, std::move(actionOnCompleted));
}

void UIAnimation::HideElements(Action actionOnCompleted) {
    PlayElements(false, std::move(actionOnCompleted));
}

void UIAnimation::PlayElements(bool show, Action actionOnCompleted) {
    auto children = ChildElements(transform());
    // Without children the completion must run at once, or the parent would stay in
    // IsAnimationShow.
    if (children.empty()) {
        if (actionOnCompleted) actionOnCompleted();
        return;
    }
    // Children go through Play, not Show, so their status skips the animating value and changes
    // when their own animation completes.
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i]) continue;
        // Only the last child in order carries the completion: with three children, i = 2 gets it
        // and the first two finish without reporting.
        Action done = i + 1 == children.size() ? actionOnCompleted : Action{};
        if (show)
            children[i]->Play(children[i]->animationIn, false, Action{}, std::move(done), Action{});
        else
            children[i]->Play(children[i]->animationOut, false, Action{}, Action{}, std::move(done));
    }
}

void UIAnimation::ShowCompleted(const Action& onCompleted) {
    // The status listeners and the callback may destroy the element, so its event is touched only
    // after this handle has been tested.
    Ref<UIAnimation> self(this);
    SetStatus(UIAnimStatus::IsShow);
    if (onCompleted) onCompleted();
    if (self) m_ShowCompletedEvent.Invoke();
}

void UIAnimation::HideCompleted(const Action& onCompleted) {
    Ref<UIAnimation> self(this);
    // The status settles before any callback runs, so a Show made from one finds the element idle
    // and need not wait.
    SetStatus(UIAnimStatus::IsHide);
    if (onCompleted) onCompleted();
    if (!self) return;
    m_HideCompletedEvent.Invoke();
    if (!self) return;
    if (onHideCompleted_) {
        // Cleared before the call, so a callback that shows again may leave a new one.
        Action once = std::move(onHideCompleted_);
        // A moved-from callable is not guaranteed to be empty, and the test above relies on
        // emptiness to make the callback one-shot.
        onHideCompleted_ = nullptr;
        once();
        if (!self) return;
    }
    // A callback that showed the element again keeps it on screen.
    if (status == UIAnimStatus::IsHide) gameObject().SetActive(!hideAtEnd);
}

Vector2 UIAnimation::GetPosition(MovePosition movePosition) {
    RectTransform* rect = GetRectTransform();
    // The zero vector is only a placeholder: in Play, the slide body that receives it gets the
    // same null rectangle and throws through RequireRect.
    if (!rect) {
        Log::Error("[UIAnimaion] GetPosition: " + gameObject().name() +
                   " the element has no RectTransform\n");
        return {};
    }
    RectTransform* fallback = GetUIParent ? GetUIParent() : nullptr;
    return UIAnimPosition::Get(*rect, movePosition, fallback, startAnchoredPosition2D);
}
