/*
 * Makes room for the banner in the UI and runs the small components around it. Areas and
 * placeholder objects enter static lists in Awake and leave them in OnDestroy;
 * AdsManager::UpdateBannerArea walks both lists, turning the placeholders on or off and moving the
 * anchors of the areas. The in-scene ad part is driven by one static switch, IsHideAdInGame, whose
 * event also removes an AdvertyGO that is subscribed to it.
 */
#include "game/ads/AdsBanner.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Toggle.h"
#include "game/ads/AdsManager.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"

// ---- AdsBannerArea ----

void AdsBannerArea::Awake() {
    // The anchors are read before the area joins the list, because SetArea computes from the
    // remembered values and would otherwise start from zero.
    Remember();
    AdsManager::AdsBannerAreaList.emplace_back(this);
}

void AdsBannerArea::Remember() {
    if (!rectTransform) rectTransform = Ref<RectTransform>(gameObject().rectTransform());
    if (RectTransform* rt = rectTransform.get()) {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
    }
}

void AdsBannerArea::OnEnable() {
    AdsManager::UpdateBannerArea();
}

void AdsBannerArea::OnDestroy() {
    auto& list = AdsManager::AdsBannerAreaList;
    // Expired references are swept out along with this one, so the list does not gather dead
    // entries.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<AdsBannerArea>& a) { return !a || a.get() == this; }),
               list.end());
}

void AdsBannerArea::SetArea(float newAnchor, BannerPos bannerPos) {
    if (AdsManager::Settings().useBanner == AdMediation::NONE) return;
    if (!rectTransform) rectTransform = Ref<RectTransform>(gameObject().rectTransform());
    RectTransform* rt = rectTransform.get();
    if (!rt) {
        Log::Error(gameObject().name() + " AdsBannerArea rectTransform NULL");
        return;
    }
    switch (bannerPos) {
    case BannerPos::BOTTOM:
        // Only the edge on the banner's side moves. With a remembered anchorMin.y of 0 and
        // newAnchor 0.1 the bottom edge goes to 0.1; for a top banner an anchorMax.y of 1 goes to
        // 0.9.
        rt->anchorMin = {anchorMin.x, anchorMin.y + newAnchor};
        break;
    case BannerPos::TOP:
        rt->anchorMax = {anchorMax.x, anchorMax.y - newAnchor};
        break;
    default:
        // UpdateBannerArea passes NONE when ads are off, and this gives the strip back to the
        // area.
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        break;
    }
}

// ---- AdsBannerObj ----

void AdsBannerObj::Awake() {
    if (!rectTransform) rectTransform = Ref<RectTransform>(gameObject().rectTransform());
    if (!aspectRatioFitter)
        aspectRatioFitter = Ref<AspectRatioFitter>(gameObject().GetComponent<AspectRatioFitter>());
    All.emplace_back(this);
}

void AdsBannerObj::Start() {
    Transform* parent = transform().parent();
    auto* parentRect = parent ? dynamic_cast<RectTransform*>(parent) : nullptr;
    AspectRatioFitter* fitter = aspectRatioFitter.get();
    if (!parentRect || !fitter) return;
    const Rect r = parentRect->rect();
    const bool wide = r.width > r.height;
    fitter->aspectMode = wide ? AspectRatioFitter::AspectMode::WidthControlsHeight
                              : AspectRatioFitter::AspectMode::HeightControlsWidth;
    // The base width depends on the orientation: a 960 by 600 parent is wide and gives 960 / 480 =
    // 2, while 640 by 1136 gives 640 / 320 = 2. Without a RectTransform parent or a fitter,
    // scaleDelta keeps its default of 1.
    const float base = wide ? 480.0f : 320.0f;
    scaleDelta = r.width / base;
}

void AdsBannerObj::OnDestroy() {
    All.erase(std::remove_if(All.begin(), All.end(),
                             [this](const Ref<AdsBannerObj>& o) { return !o || o.get() == this; }),
              All.end());
}

void AdsBannerObj::SetActive(bool active) {
    gameObject().SetActive(active);
}

// ---- AdvertyHelper ----

void AdvertyHelper::Awake() {
    try {
        if (!ClaimInstance()) {
            Destroy(&gameObject());
            return;
        }
        DontDestroyOnLoad(&gameObject());
        IsInit = false;
        if (Toggle* toggle = hideAdInGameToggle.get()) {
            // The toggle takes the stored choice before the handler is attached, so this
            // assignment does not reach the handler and listeners hear the starting value once,
            // from the Invoke that follows.
            toggle->isOn(IsHideAdInGame);
            OnHideAdInGameChanged.Invoke(IsHideAdInGame);
            toggleChanged_ = toggle->onValueChanged.Subscribe(+[](bool isOn) {
                IsHideAdInGame = isOn;
                OnHideAdInGameChanged.Invoke(isOn);
            });
        }
    } catch (const std::exception& e) {
        Log::Error(TAG + "Exception: " + e.what());
    }
}

void AdvertyHelper::Start() {
    if (autoInit) StartRoutine(DOInit());
}

Routine AdvertyHelper::DOInit() {
    AdvertyHelper* self = instance.get();
    if (!self || IsInit) co_return;
    // The object can be destroyed while the routine waits, so it is held by Ref and looked up
    // again afterwards.
    Ref<AdvertyHelper> ref(self);
    if (self->autoInit)
        co_await Wait::While(
            [] { return !DataManager::UserData() || GameStateManager::CurrentState() == GameState::None; });
    AdvertyHelper* helper = ref.get();
    if (!helper) co_return;
    const GameConfig* config = DataManager::GameConfig();
    if (!config || config->adUseInPlay)
        helper->stateChanged_ =
            GameStateManager::OnStateChanged.Subscribe(+[](GameState, GameState, const GameStateData&) {});
}

// ---- AdvertyGO ----

void AdvertyGO::Awake() {
    // The event's value is ignored: either setting of the switch removes the object. The Ref turns
    // the handler into a no-op once the component is gone.
    Ref<AdvertyGO> ref(this);
    hideChanged_ = AdvertyHelper::OnHideAdInGameChanged.Subscribe({this, [ref](bool) {
                                                                       if (AdvertyGO* self = ref.get())
                                                                           Destroy(&self->gameObject());
                                                                   }});
}

void AdvertyGO::OnEnable() {
    Destroy(&gameObject());
}

void AdvertyGO::OnDestroy() {
    hideChanged_ = {};
}
