/*
 * Keeps the registry of screens and popups, follows the size and orientation of the UI, and lends
 * animated elements their tweens and routines. Awake installs these services as static hooks on
 * UIAnimation, and OnDestroy removes them. LateUpdate compares the measured rectangle with the
 * stored one and, on a change, renews the metrics, then the orientation, then tells the listeners.
 * Registry and metrics are static, so SyncSession has to clear them before a manager of a new
 * runtime session uses them.
 */
#include "game/ui/manager/UIManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/routine/Wait.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/world/Screen.h"
#include "game/core/RuntimeSession.h"
#include "game/ui/anim/UIAnimPosition.h"
#include "game/ui/anim/UIAnimTweens.h"
#include "game/ui/debug/DebugMode.h"
#include "game/ui/manager/ToastRequests.h"
#include "game/ui/manager/UISettings.h"

namespace {
const char* OrientationName(Orientation o) {
    switch (o) {
    case Orientation::Landscape:
        return "Landscape";
    case Orientation::Portrait:
        return "Portrait";
    case Orientation::Unknown:
        return "Unknown";
    }
    // Reached only by a value outside the enum.
    return "Unknown";
}

const char* DeviceOrientationName(ScreenOrientation o) {
    switch (o) {
    case ScreenOrientation::Portrait:
        return "Portrait";
    case ScreenOrientation::PortraitUpsideDown:
        return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft:
        return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight:
        return "LandscapeRight";
    case ScreenOrientation::AutoRotation:
        return "AutoRotation";
    case ScreenOrientation::Unknown:
        return "Unknown";
    }
    return "Unknown";
}

// The metrics and the registry belong to one run of the runtime.
void SyncSession() {
    static uint64_t session = 0;
    uint64_t now = RuntimeSession::Current();
    // Within one session this returns early, so a second manager's Awake does not wipe the
    // registry or metrics.
    if (now == session) return;
    session = now;
    UIManager::listScreen.clear();
    UIManager::listPopup.clear();
    UIManager::firstPass = true;
    UIManager::uiScreenRect.reset();
    // This value falls in the bucket where scaleRatio gives 1.0, so nothing is scaled until a real
    // rectangle has been measured.
    UIManager::screenRatio = 1.78f;
    UIManager::currentOrientation = Orientation::Unknown;
    UIManager::autoRotateToLandscape = false;
}

bool SameVector(Vector2 a, Vector2 b) {
    Vector2 d = a - b;
    // Compares the squared distance, so vectors less than about 0.00001 apart count as equal and
    // rounding noise does not trigger a layout update.
    return d.x * d.x + d.y * d.y < 1e-10f;
}

// The size and position the metrics follow: uiRect's, else the screen's pixels.
UIScreenRect CurrentUIRect() {
    UIManager* self = UIManager::instance.get();
    if (self && self->uiRect) {
        Rect r = self->uiRect->rect();
        return {r.size(), {r.x, r.y}};
    }
    return {{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, {}};
}

bool Registered(const std::vector<Ref<UIAnimation>>& list, const UIAnimation* anim) {
    return std::any_of(list.begin(), list.end(),
                       [anim](const Ref<UIAnimation>& r) { return r.get() == anim; });
}

bool AnyShowing(const std::vector<Ref<UIAnimation>>& list, UIAnimation::NavigationType n) {
    return std::any_of(list.begin(), list.end(), [n](const Ref<UIAnimation>& r) {
        // The list may hold references to destroyed elements, so `r` is tested before it is used.
        return r && r->Navigation() == n && r->Status() == UIAnimStatus::IsAnimationShow;
    });
}
} // namespace

// ---- Lifecycle -------------------------------------------------------------------------------

void UIManager::Awake() {
    // Comes first so that leftovers of an earlier session are gone before this manager sets its
    // own state.
    SyncSession();
    RegisterInstance();
    autoRotateToLandscape = false;
    DebugMode::OnDebugModeChanged.Add(Delegate<void(bool)>(this, &UIManager::OnDebugModeChanged));
    InitUIAnimation();
}

void UIManager::OnDestroy() {
    // Done before the instance check because each manager subscribes in Awake, whether or not it
    // is still the instance now.
    DebugMode::OnDebugModeChanged.Remove(Delegate<void(bool)>(this, &UIManager::OnDebugModeChanged));
    // A manager that has been replaced must leave the hooks alone, as they now serve its
    // successor.
    if (instance.get() != this) return;
    // The hooks reach this component; without it elements fall back to animating themselves.
    UIAnimation::SlideAnim = nullptr;
    UIAnimation::FadeCanvasAnim = nullptr;
    UIAnimation::FadeImageAnim = nullptr;
    UIAnimation::DoStartRoutine = nullptr;
    UIAnimation::CheckScreenExist = nullptr;
    UIAnimation::CheckPopupExist = nullptr;
    UIAnimation::AddNewScreen = nullptr;
    UIAnimation::AddNewPopup = nullptr;
    UIAnimation::SoundPlay = nullptr;
}

void UIManager::OnDebugModeChanged(bool isOn) {
    // Start hides this button; switching debug mode on brings it back.
    if (isOn && takeScreenshot) takeScreenshot->gameObject().SetActive(true);
}

void UIManager::ApplySettings() {
    UISettings::Load().ApplyTo(*this);
}

// Fills the hooks through which UIAnimation reaches the registry, the tweens and the routines. The
// lambdas capture nothing: they use static members and look up the current manager when called, so
// they hold no pointer to the component that installed them.
void UIManager::InitUIAnimation() {
    UIAnimation::startAnchoredPosition2D = startAnchoredPosition2D;
    UIAnimation::DoStartRoutine = [](Routine routine) { DoStartRoutine(std::move(routine)); };
    UIAnimation::CheckScreenExist = [](UIAnimation::NavigationType n) { return AnyShowing(listScreen, n); };
    UIAnimation::CheckPopupExist = [](UIAnimation::NavigationType n) { return AnyShowing(listPopup, n); };
    UIAnimation::AddNewScreen = [](UIAnimation* s) {
        // Showing the same screen again adds no second entry but still makes it the current one.
        if (!Registered(listScreen, s)) listScreen.emplace_back(s);
        CurScreen(s);
    };
    UIAnimation::AddNewPopup = [](UIAnimation* p) {
        // Same rule as for screens, with the popup list and the current popup.
        if (!Registered(listPopup, p)) listPopup.emplace_back(p);
        CurPopup(p);
    };
    UIAnimation::SlideAnim = [](RectTransform* rect, Vector2 target, float duration, float delay,
                                Action onStart, Action onComplete, Ease ease) {
        UIAnimTweens::Slide(rect, target, duration, delay, std::move(onStart), std::move(onComplete), ease);
    };
    UIAnimation::FadeCanvasAnim = [](CanvasGroup* group, float duration, float delay, float end,
                                     Action onStart, Action onComplete, Ease ease) {
        UIAnimTweens::FadeCanvas(group, duration, delay, end, std::move(onStart), std::move(onComplete),
                                 ease);
    };
    UIAnimation::FadeImageAnim = [](Image* image, float duration, float delay, float end, Action onStart,
                                    Action onComplete, Ease ease) {
        UIAnimTweens::FadeImage(image, duration, delay, end, std::move(onStart), std::move(onComplete), ease);
    };
    UIAnimation::SoundPlay = [](const std::string& name) { Log::Warning("Play sound '" + name + "'"); };
}

void UIManager::Start() {
    listScreen.clear();
    listPopup.clear();
    Application::targetFrameRate(60);
    // SDL keeps the screen saver off while the game runs, so the screen does not sleep.

    if (Application::platform() == RuntimePlatform::Android) {
        // The list names what is switched off on Android, not what is shown there; iOSList works
        // the same way on iOS. On other platforms neither list is touched and shareUrl keeps its
        // value.
        for (auto& obj : androidList)
            if (obj) obj->SetActive(false);
        shareUrl = urlAndroid();
    } else if (Application::platform() == RuntimePlatform::IPhonePlayer) {
        for (auto& obj : iOSList)
            if (obj) obj->SetActive(false);
        shareUrl = urlIOS();
    }

    for (auto& text : versionBuildTexts)
        if (text) text->text = appVerstionDetail();

    if (takeScreenshot) {
        // Hidden before the click handler is added; OnDebugModeChanged shows it again.
        takeScreenshot->gameObject().SetActive(false);
        takeScreenshot->onClick.Add(Delegate<void()>(this, &UIManager::TakeScreenshotAndShare));
    }

    StartRoutine(DoWatchSize());
    StartRoutine(DoWatchOrientation());
}

// Waits for the first usable layout, at most 1000 further frames, so a rectangle that stays empty
// cannot keep the routine alive. It then measures in either case and ends the first pass.
Routine UIManager::DoWatchSize() {
    co_await Wait::EndOfFrame();
    // An empty rectangle means the layout has not run yet.
    for (int round = 0; round < 1000 && CurrentUIRect().size.x <= 0; ++round)
        co_await Wait::NextFrame();
    UpdateUIScreenRect();
    firstPass = false;
}

Routine UIManager::DoWatchOrientation() {
    // An orientation that is already known is only logged, and the loop below does not run.
    if (currentOrientation != Orientation::Unknown)
        Log::Info(std::string("DeviceOrientation_") + OrientationName(currentOrientation));
    for (int frame = 0; frame < 1000 && currentOrientation == Orientation::Unknown; ++frame) {
        CheckDeviceOrientation();
        if (currentOrientation == Orientation::Unknown) co_await Wait::NextFrame();
    }
}

void UIManager::LateUpdate() {
    UIScreenRect now = CurrentUIRect();
    // uiScreenRect is empty until the first measurement, so that case counts as a change. A move
    // without a change of size counts too.
    if (uiScreenRect && SameVector(uiScreenRect->size, now.size) &&
        SameVector(uiScreenRect->position, now.position))
        return;
    // Metrics and orientation are renewed before the event, so its listeners read values that
    // match the new rectangle.
    UpdateUIScreenRect();
    CheckDeviceOrientation();
    OnSizeChanged.Invoke();
}

// ---- Screen metrics and orientation ----------------------------------------------------------

void UIManager::UpdateUIScreenRect() {
    UIScreenRect now = CurrentUIRect();
    uiScreenRect = now;
    // The ratio is height divided by width: 1080 x 1920 gives about 1.778, 1920 x 1080 gives
    // 0.5625. A zero width would divide by zero, so the previous ratio is kept instead.
    if (now.size.x > 0) screenRatio = now.size.y / now.size.x;
    float s = scaleRatio();
    // The stored metrics are updated even without a manager; only the scaling of transforms needs
    // one.
    if (UIManager* self = instance.get())
        for (auto& t : self->scaleRatioTransform)
            if (t) t->localScale({s, s, s});
}

// Picks the factor of the first limit that the ratio does not exceed, so the limits must stay in
// rising order. A 1536 x 2048 screen (1.333) gets 1.12, 1080 x 1920 (1.778) gets 1.0 and 1080 x
// 2160 (2.0) gets 0.96. Ratios above 2.06, such as 1080 x 2340 (2.167), go back to 1.0.
float UIManager::scaleRatio() {
    if (screenRatio <= 1.0f) return 1.22f;
    if (screenRatio <= 1.34f) return 1.12f;
    if (screenRatio <= 1.67f) return 1.02f;
    if (screenRatio <= 1.78f) return 1.0f;
    if (screenRatio <= 2.0f) return 0.96f;
    if (screenRatio <= 2.06f) return 0.95f;
    return 1.0f;
}

void UIManager::CheckDeviceOrientation() {
    // Just two outcomes are possible: both portrait values give Portrait, and everything else,
    // AutoRotation and Unknown included, counts as Landscape.
    ScreenOrientation device = Screen::orientation();
    Orientation target =
        (device == ScreenOrientation::Portrait || device == ScreenOrientation::PortraitUpsideDown)
            ? Orientation::Portrait
            : Orientation::Landscape;
    if (target != currentOrientation) ChangeOrientation(target);
}

void UIManager::ChangeOrientation(Orientation value) {
    Log::Info(std::string("OnOrientationChanged: ") + OrientationName(currentOrientation) + " " +
              OrientationName(value));
    // A repeated value is logged above but raises no event.
    if (value == currentOrientation) return;
    // Stored before the event, so a listener that reads currentOrientation, or causes another
    // check, sees the new value.
    currentOrientation = value;
    OnOrientationChanged.Invoke(value);
}

void UIManager::SupportLandScape(bool toggle) {
    // The toggle is only stored here. The toast names the orientation the screen reports at that
    // moment, not the toggle's state.
    autoRotateToLandscape = toggle;
    CheckDeviceOrientation();
    ToastRequests::Notice(std::string("Support LandScape: ") + DeviceOrientationName(Screen::orientation()));
}

// ---- Registry and positions ------------------------------------------------------------------

UIAnimation* UIManager::CurScreen() {
    return curScreen.get();
}
void UIManager::CurScreen(UIAnimation* value) {
    if (curScreen.get() != value) curScreen = value;
}
UIAnimation* UIManager::CurPopup() {
    return curPopup.get();
}
void UIManager::CurPopup(UIAnimation* value) {
    if (curPopup.get() != value) curPopup = value;
}

// Hides the popups first, then the screens. The callback runs as soon as the last Hide call has
// returned; it is not tied to the end of any hide animation.
void UIManager::ResetAllUIAnimaion(Action actionOnDone) {
    // Copies: a hide may register elements while we walk.
    auto popups = listPopup;
    for (auto& p : popups)
        if (p) p->Hide();
    auto screens = listScreen;
    for (auto& s : screens)
        if (s) s->Hide();
    if (actionOnDone) actionOnDone();
}

RectTransform* UIManager::UIContainer() {
    UIManager* self = instance.get();
    // Without a container set, the manager's own rectangle is taken on first use and kept. With no
    // manager the result is null.
    if (self && !self->uiContainer) self->uiContainer = self->gameObject().rectTransform();
    return self ? self->uiContainer.get() : nullptr;
}

void UIManager::UIContainer(RectTransform* value) {
    // Ignored while there is no manager. Setting null makes the next read choose the manager's own
    // rectangle again.
    if (UIManager* self = instance.get()) self->uiContainer = value;
}

Vector2 UIManager::GetPosition(RectTransform* rectTransform, Position position) {
    // A missing rectangle is logged and gives the origin, so callers cannot tell this from a real
    // position of (0, 0).
    if (!rectTransform) {
        Log::Error("[UIAnimaion] GetPosition:  the rectangle is missing\n");
        return {0, 0};
    }
    // UIContainer() may be null here, when no manager exists.
    return UIAnimPosition::Get(*rectTransform, position, UIContainer(), startAnchoredPosition2D);
}

// ---- Routines for others ---------------------------------------------------------------------

uint64_t UIManager::DoStartRoutine(Routine ienumerator) {
    UIManager* self = instance.get();
    return self ? self->StartRoutine(std::move(ienumerator)) : 0;
}

void UIManager::DoStopRoutine(uint64_t handle) {
    // The handle must come from DoStartRoutine on the same manager, because it is looked up on
    // whichever one is the instance now.
    if (UIManager* self = instance.get()) self->StopRoutine(handle);
}
