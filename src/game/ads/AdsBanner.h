#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ads/AdMediation.h"
#include "game/core/SingleInstance.h"

class AspectRatioFitter;
class Camera;
class RectTransform;
class Toggle;

// A UI rectangle that gives up the banner's strip while banners are shown. The authored anchors
// are remembered when it is created (call Remember again when content sets them later); every
// update works from them, so repeated updates do not add up.
class AdsBannerArea : public Component {
  public:
    Ref<RectTransform> rectTransform;
    Vector2 anchorMin{}, anchorMax{};

    // newAnchor: the banner's height as a fraction of the canvas height.
    void SetArea(float newAnchor, BannerPos bannerPos);
    void Remember();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

// A banner placeholder shown or hidden with the ads.
class AdsBannerObj : public Component {
  public:
    Ref<AspectRatioFitter> aspectRatioFitter;
    Ref<RectTransform> rectTransform;
    float scaleDelta = 1;

    static inline std::vector<Ref<AdsBannerObj>> All;
    void SetActive(bool active);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

// In-scene ads: their SDK is not used, so only the hide switch is managed.
class AdvertyHelper : public Component, public SingleInstance<AdvertyHelper> {
  public:
    bool autoInit = false;
    std::string androidKey, iphoneKey;
    bool isLazyLoadAllowed = true;
    Ref<Toggle> hideAdInGameToggle;
    Ref<Camera> gameCamera;

    static inline bool IsHideAdInGame = false;
    static inline Event<bool> OnHideAdInGameChanged;
    static inline std::string apiKey = "YOUR_KEY";
    static inline const std::string TAG = "[ADVERTY] ";
    static inline bool IsInit = false;

    static Routine DOInit();
    static void UpdateCamera(Camera*) {}

  protected:
    void Awake() override;
    void Start() override;

  private:
    Subscription toggleChanged_, stateChanged_;
};

// An in-scene ad placeholder: never stays in the scene.
class AdvertyGO : public Component {
  public:
    bool destroyIfDontUse = true;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    Subscription hideChanged_;
};
