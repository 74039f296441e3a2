#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/DateTime.h"
#include "game/ads/AdEvent.h"
#include "game/ads/AdMediation.h"
#include "game/ads/AdType.h"
#include "game/ads/AdsSettings.h"
#include "game/analytics/FirebaseManager.h"
#include "game/core/SingleInstance.h"
#include "services/AdSdk.h"

class AdsBannerArea;
class Button;
class GameConfig;
class RectTransform;
class Toggle;
class UserData;

enum class AppState { Background = 0, Foreground = 1 };

// The one front through which every screen asks for an advertisement: it paces interstitials,
// turns one into a rewarded ad when too few rewarded ones were watched, hands the request to the
// mediation adapter, and reports exactly one result per request to its callback. It grants
// nothing itself; callers grant on ShowSuccess only. Lives on the persistent ads object, which
// also carries the adapters (IronHelper, MaxHelper, AdmobHelper, AdOpen).
class AdsManager : public Component, public SingleInstance<AdsManager> {
  public:
    // (event, type): exactly one call per show request; absent callbacks are allowed.
    using AdsCallback = std::function<void(AdEvent, AdType)>;

    // Scene settings: the first network is the default mediation.
    std::vector<AdMediation> adsNetWork{AdMediation::IRON};
    Ref<Button> interstitialButton, videoRewarded;
    // When on, ads count as removed.
    Ref<Toggle> removeAdsToggle;
    bool loadBackupOnInitDone = false;
    bool testForceBackup = false;
    std::string testDeviceId;
    // The banner's height in canvas units.
    float bannerHeight = 68;
    // The canvas rectangle that turns bannerHeight into a fraction; the UI root when unset.
    Ref<RectTransform> parentTransform;

    static inline std::vector<Ref<AdsBannerArea>> AdsBannerAreaList;
    static inline bool IsInit = false;
    static inline int32_t totalInterSuccess = 0, totalRewardSuccess = 0, totalSuccess = 0;
    static inline AdEvent LastAdEvent = AdEvent::Load;
    static inline AdType LastAdType = AdType::Inter;
    static inline AdMediation LastMediation = AdMediation::NONE;
    static inline bool isTimeToShowAds = true, isTimeToShowAdOpen = true;
    static inline bool interToReward = false, rewardToInter = false;
    // (type, event, placement, item) on every status change.
    static inline Event<AdType, AdEvent, const std::string&, const std::string&> OnStateChanged;

    // The last ad shown or closed, as a date. The pacing interval itself runs on the monotonic
    // real-time clock, so moving the system clock does not make an ad due.
    static DateTime lastTimeShowAd();
    static void lastTimeShowAd(DateTime value);
    // Whole-precision seconds since the last ad on the monotonic clock.
    static double SecondsSinceLastAd();
    static void MarkAdShownNow();

    static void ShowInterstitial(AdsCallback onSuccess, const std::string& placementName,
                                 const std::string& itemName, bool forceToShow = false);
    // Shows nothing unless the configuration's forceInterEverywhere is on.
    void ShowInterstitial(const std::string& item);
    static void ShowVideoReward(AdsCallback onSuccess, const std::string& placementName,
                                const std::string& itemName);
    // Placement-first forms of the two requests, for callers that read better that way.
    static void ShowInterstitial(const std::string& placementName, const std::string& itemName,
                                 AdsCallback onSuccess, bool forceToShow = false) {
        ShowInterstitial(std::move(onSuccess), placementName, itemName, forceToShow);
    }
    static void ShowVideoReward(const std::string& placementName, const std::string& itemName,
                                AdsCallback onSuccess) {
        ShowVideoReward(std::move(onSuccess), placementName, itemName);
    }
    // Calls a result callback, logging what it throws.
    static void Answer(const AdsCallback& onSuccess, AdEvent adEvent, AdType adType);

    // The player-facing notice for an outcome.
    static void ShowNotice(AdEvent adEvent);
    static void SetStatus(AdType adType, AdEvent adEvent, const std::string& placementName,
                          const std::string& itemName, AdMediation mediation);

    // The start-up routine; returns at once once IsInit.
    static Routine DOInit();
    // Creates the ads object (with its adapters) when no scene placed one.
    static void CheckInstance();

    static AdsSettings& Settings();
    static AdMediation DefaultMediation();
    static const std::vector<AdMediation>& AdsNetwork();
    static ::UserData* UserData();
    static ::GameConfig* GameConfig();
    static ::BannerPos BannerPos();
    static bool IsDebug();
    static bool TestForceBackup();
    static bool LoadBackupOnInitDone();
    static std::string TestDeviceId();
    // The test toggle is on, or the user is VIP or has removed ads.
    static bool IsNotShowAds();
    static bool IsTimeToShowAds();
    static bool IsTimeToShowAdOpen();
    static bool RewardIsReady();
    static bool InterIsReady();
    // Connected unless --offline or no network interface is up.
    static bool IsConnected();
    // "Wifi" when connected, "None" otherwise.
    static std::string InternetStatus();

    static void InitBanner(::BannerPos bannerPos);
    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();
    static void ShowBannerMediumRectangle(const std::string& placement, Vector2 position);
    static void HideBannerMediumRectangle();
    static void UpdateBannerArea();

    static FirebaseParams ParamsBase(const std::string& placementName, const std::string& itemName,
                                     AdMediation mediation);
    static void LogEvent(const std::string& eventName, const FirebaseParams* eventParams = nullptr);
    static void LogEvent(AdType adType, AdEvent adEvent, const FirebaseParams& eventParams);
    static std::string RegexString(const std::string& value);
    // Impression report to analytics; adUnitId is not used. Never throws.
    static void LogImpressionData(AdMediation mediation, const AdSdk::ImpressionData* data,
                                  const std::string& adUnitId = "");

    // Pauses the game (time scale 0, sound faded out) under a full-screen ad, and back.
    static void PauseApp(bool pause);
    static void SetVolumeFade(float endValue, float duration);

    void TestInterstitial();
    void TestVideoReward();
    static void ShowAdOpen();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focus) override;

  private:
    static void SyncSession();
    void OnBackFromStore();
    Subscription backFromStore_;
    std::vector<Subscription> userSubscriptions_;
};
