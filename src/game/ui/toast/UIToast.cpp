/*
 * Runs one banner through a small state machine held in static fields. The static calls go through
 * Require to DoShow, which sets the kind and the countdown, picks icon and sound, then either
 * slides the panel in from hidden or cross-fades the text of a panel already up. DoAutoHide counts
 * elapsedTime down and slides the panel out. Status stays non-zero during the slide out, so
 * hiding_ tells a leaving toast from a settled one. Awake also hooks the toast into ToastRequests,
 * and OnDestroy unhooks it.
 */
#include "game/ui/toast/UIToast.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/time/Time.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/audio/SoundManager.h"
#include "game/ui/manager/ToastRequests.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/toast/ToastText.h"

namespace {
constexpr float kFade = 0.15f;
constexpr float kSlide = 0.125f;
constexpr float kSlideDelay = 0.05f;
constexpr float kSpinDegreesPerSecond = 300;

// Tweens are grouped under the component they are bound to, as an Object.
const Object* Key(const Object* o) {
    return o;
}

Vector2 Rest() {
    return UIManager::startAnchoredPosition2D;
}
} // namespace

std::string UIToast::IconNotification() {
    return instance ? instance->iconNotification : std::string();
}
std::string UIToast::IconError() {
    return instance ? instance->iconError : std::string();
}
std::string UIToast::IconUnlock() {
    return instance ? instance->iconUnlock : std::string();
}
std::string UIToast::IconTip() {
    return instance ? instance->iconTip : std::string();
}

UIToast* UIToast::Require() {
    if (!instance) Log::Warning("[UIToast]  instance NULL");
    return instance.get();
}

void UIToast::ShowNotice(const std::string& mes) {
    if (UIToast* t = Require()) t->DoShow(mes, ToastType::Notification, 3, "", "");
}

void UIToast::ShowError(const std::string& mes) {
    if (UIToast* t = Require()) t->DoShow(mes, ToastType::Error, 5, "", "");
}

void UIToast::ShowUnlock(const std::string& mes, const std::string& sprite) {
    if (UIToast* t = Require()) t->DoShow(mes, ToastType::Unlock, 5, sprite, "");
}

void UIToast::ShowLoading(const std::string& mes, float timeAutoHide, const std::string& icon) {
    if (UIToast* t = Require()) t->DoShow(mes, ToastType::Loading, timeAutoHide, icon, "");
}

void UIToast::Show(const std::string& mes, const std::string& icon, ToastType type, float timeAutoHide) {
    if (UIToast* t = Require()) t->DoShow(mes, type, timeAutoHide, icon, "");
}

void UIToast::Show(const std::string& mes) {
    DoShow(mes, ToastType::Notification, 3, "", "");
}

// The argument has no effect. Zeroing the countdown lets DoAutoHide leave its loop, so an early
// end takes the same way out as a timed one.
void UIToast::Hide(bool) {
    if (!Require()) return;
    elapsedTime = 0;
}

// Kind and countdown stay as they are, so the icon goes on turning until the toast has left.
void UIToast::Unblock() {
    if (instance && instance->deActive) instance->deActive->SetActive(false);
}

void UIToast::Close() {
    if (toastType != ToastType::Loading) Hide(true);
}

void UIToast::Test() {
    static const std::array<const char*, 7> samples = {"With music we are the one!",
                                                       "Let's the music!",
                                                       "Let's the music!",
                                                       "",
                                                       "Got music!?",
                                                       "Touching heaven on frequency!",
                                                       "Oops... Don't do that! Touching...!"};
    // indexTest is public and may hold any number, so it is checked before use; from the last
    // index, 6, it wraps to 0.
    if (indexTest < 0 || indexTest >= static_cast<int>(samples.size())) indexTest = 0;
    Show(samples[static_cast<size_t>(indexTest)]);
    indexTest = (indexTest + 1) % static_cast<int>(samples.size());
}

void UIToast::Awake() {
    RegisterInstance();
    // A new toast starts with nothing on screen, whatever an earlier one left behind.
    Status = 0;
    elapsedTime = 0;
    ToastRequests::showNotice = [](const std::string& mes) { ShowNotice(mes); };
    ToastRequests::showLoading = [](const std::string& mes, float timeAutoHide) {
        ShowLoading(mes, timeAutoHide);
    };
}

void UIToast::Start() {
    if (closeButton) closeButton->onClick.Add(Delegate<void()>(this, [] { Hide(true); }));
    // A toast asked for before this first frame is already on its way in.
    if (Status == 0) {
        if (deActive) deActive->SetActive(false);
        if (contentTransform) contentTransform->gameObject().SetActive(false);
    }
    if (mainTransform) mainTransform->anchoredPosition(Rest());
}

void UIToast::Update() {
    if (!iconImage) return;
    Transform& icon = iconImage->transform();
    const bool loading = toastType == ToastType::Loading && Status != 0;
    // When loading ends, one more pass writes angle 0 to set the icon upright; after that there is
    // nothing to do.
    if (!loading && spin_ == 0) return;
    // One turn takes 1.2 s. From 350 degrees a 0.05 s frame gives 365, which wraps to 5 and is
    // written as 355. A single subtraction is enough for frames of up to 1.2 s.
    spin_ = loading ? spin_ + kSpinDegreesPerSecond * Time::deltaTime() : 0;
    if (spin_ >= 360) spin_ -= 360;
    Vector3 e = icon.localEulerAngles();
    // Clockwise on screen.
    icon.localEulerAngles({e.x, e.y, spin_ == 0 ? 0 : 360 - spin_});
}

void UIToast::OnDestroy() {
    // If a different toast is the registered instance, the hooks stay in place for it.
    if (instance.get() != this) return;
    ToastRequests::showNotice = nullptr;
    ToastRequests::showLoading = nullptr;
}

void UIToast::DoShow(const std::string& mes, ToastType type, float timeAutoHide, const std::string& icon,
                     std::string soundEffect) {
    toastType = type;
    elapsedTime = timeAutoHide;

    if (iconImage) {
        // The kind's icon and sound are looked up only when the caller names no icon. An
        // unconfigured icon leaves the previous sprite in place.
        if (icon.empty()) {
            auto useKind = [&](const std::string& kindIcon, const std::string& kindSound) {
                if (!kindIcon.empty()) iconImage->sprite = kindIcon;
                if (!kindSound.empty()) soundEffect = kindSound;
            };
            switch (type) {
            case ToastType::Loading:
                if (!iconLoading.empty()) iconImage->sprite = iconLoading;
                break;
            case ToastType::Notification:
                useKind(iconNotification, soundNotification);
                break;
            case ToastType::Error:
                useKind(iconError, soundError);
                break;
            case ToastType::Unlock:
                useKind(iconUnlock, soundUnlock);
                break;
            }
        } else {
            iconImage->sprite = icon;
        }
    }
    if (!soundEffect.empty()) SoundManager::Play(soundEffect);

    const std::string text = ToastText::Trim(mes);
    // The same words again while they are up only restart the countdown.
    if (Status == 3 && !hiding_ && message && message->text == text) {
        // The running DoAutoHide reads elapsedTime at each step, so the value set above is all it
        // needs.
        Log::Warning("Sample mes... return");
        return;
    }

    // Ends the old countdown; two of them would both subtract from elapsedTime and halve the time
    // on screen.
    StopAllRoutines();
    if (Status != 0)
        CrossFade(text);
    else
        SlideIn(text);
    StartRoutine(DoAutoHide(true));
    // Set according to the new kind, so a notice that replaces a Loading toast lifts the blocker.
    if (deActive) deActive->SetActive(type == ToastType::Loading);
}

void UIToast::ApplyText(bool hasText) {
    if (message) message->gameObject().SetActive(true);
    if (horizontalLayoutGroup) horizontalLayoutGroup->enabled(hasText);
}

void UIToast::CrossFade(const std::string& text) {
    // A toast asked for while the last one is leaving comes back instead of vanishing with it.
    if (hiding_) {
        hiding_ = false;
        // Killed without completing: its completion would set Status to 0 and switch the panel off
        // under the new message.
        if (slideOut_) slideOut_->Kill(false);
        slideOut_ = nullptr;
        if (contentTransform)
            Tweens::DOAnchorPos(*contentTransform, Rest(), kSlide)->OnComplete([] { Status = 3; });
    }
    // The layout group stays off during the swap; ApplyText turns it on again if there is text to
    // lay out.
    if (horizontalLayoutGroup) horizontalLayoutGroup->enabled(false);
    if (!contents) {
        if (message) message->text = text;
        ApplyText(!text.empty());
        return;
    }
    // An unfinished cross-fade is taken to its end first, so that two sequences don't work on the
    // same alpha.
    Tween::Kill(Key(contents.get()), true);
    const bool hasText = !text.empty();
    Ref<UIToast> self(this);
    TweenPtr fadeIn = Tweens::DOFade(*contents, hasText ? 1.0f : 0.0f, kFade);
    fadeIn->OnStart([self, hasText] {
        if (self) self->ApplyText(hasText);
    });
    fadeIn->OnComplete([self, hasText] {
        if (self) self->ApplyText(hasText);
    });
    // The text changes while the contents are at alpha 0, 0.15 s in; the fade back takes as long
    // again. The message object is off until that second fade starts. For empty text the second
    // fade ends at 0, so the contents stay invisible.
    Tween::Sequence()
        ->Append(Tweens::DOFade(*contents, 0, kFade))
        ->AppendCallback([self, text] {
            if (!self || !self->message) return;
            self->message->text = text;
            self->message->gameObject().SetActive(false);
        })
        ->Append(fadeIn)
        ->SetTarget(Key(contents.get()));
}

void UIToast::SlideIn(const std::string& text) {
    Status = 1;
    if (!contentTransform) return;
    RectTransform& panel = *contentTransform;
    panel.gameObject().SetActive(true);
    Tween::Kill(Key(&panel), true);
    const bool hasText = !text.empty();
    if (message) {
        message->text = text;
        message->gameObject().SetActive(false);
    }
    if (horizontalLayoutGroup) horizontalLayoutGroup->enabled(false);
    panel.anchoredPosition(contentStartPos ? contentStartPos->anchoredPosition() : Rest());
    Ref<UIToast> self(this);
    // Runs at the start and at the end of the slide. It sets the alpha outright because an earlier
    // cross-fade to empty text leaves the contents at 0.
    auto settle = [self, hasText] {
        if (!self) return;
        if (self->contents) self->contents->alpha = hasText ? 1.0f : 0.0f;
        self->ApplyText(hasText);
    };
    Tweens::DOAnchorPos(panel, Rest(), kSlide)->SetDelay(kSlideDelay)->OnStart(settle)->OnComplete([settle] {
        settle();
        Status = 3;
    });
}

Routine UIToast::DoAutoHide(bool active) {
    while (elapsedTime > 0) {
        elapsedTime -= Time::deltaTime();
        co_await Wait::NextFrame();
    }
    if (deActive) deActive->SetActive(!active);
    if (!contentTransform) {
        Status = 0;
        co_return;
    }
    // Finishes a slide in that is still running, so that it can't pull against the slide out.
    Tween::Kill(Key(contentTransform.get()), true);
    hiding_ = true;
    Ref<UIToast> self(this);
    Vector2 away = contentStartPos ? contentStartPos->anchoredPosition() : Rest();
    slideOut_ = Tweens::DOAnchorPos(*contentTransform, away, kSlide)->OnComplete([self] {
        // Status is static and is cleared even if the toast is gone; the rest needs the object.
        Status = 0;
        if (!self) return;
        self->hiding_ = false;
        self->slideOut_ = nullptr;
        if (self->contentTransform) self->contentTransform->gameObject().SetActive(false);
    });
}
