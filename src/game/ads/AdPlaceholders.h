/*
 * Keeps the ad system callable where two networks and the app-open format have no SDK to run. The
 * two AdsBase adapters report that nothing is ready, so AdsManager's MAX branches end in
 * ShowNotAvailable before they reach a show call, and banner show and hide calls land in empty
 * bodies. Much of the state sits in static members that can be read without an object, while the
 * component itself is found through SingleInstance. AdsManager::Awake adds each of these
 * components to its own object if it is missing there.
 */
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/math/Vector.h"
#include "engine/time/DateTime.h"
#include "game/ads/AdsBase.h"
#include "game/core/SingleInstance.h"

// Adapters with the live adapter's shape and no SDK behind them: nothing is ever ready and every
// show request answers ShowFailed.
class MaxHelper : public AdsBase<MaxHelper>, public SingleInstance<MaxHelper> {
  public:
    // Account key and unit ids: settings, none built in.
    static inline std::string SDK_KEY, interId, rewardId, bannerId, appOpenId;
    // ResetStatics in AdsBase restores only the base's own fields. The static fields declared in
    // this class keep their values from one object to the next unless something else sets them
    // back.
    static inline bool BannerIsInit = false;
    static inline ::BannerPos bannerPos = ::BannerPos::BOTTOM;
    static inline bool tryLoadBanner = false;
    static inline AdEvent StatusOpen = AdEvent::Offer;
    static inline int32_t openCountMax = 3, openCountTry = 0;
    static inline std::string lastPlacement = "default";
    static inline bool AppOpenIsInit = false;
    bool fixBannerSmallSize = false;

    static void Init(bool isDebug);
    // The constant false also keeps the consent question away, because AdsManager asks it only
    // when the default network reports a ready ad.
    static bool InterIsReady() { return false; }
    static bool RewardIsReady() { return false; }
    static void ShowInterstitial(AdsCallback onSuccess, const std::string& placementName,
                                 const std::string& itemName);
    static void ShowRewarded(AdsCallback onSuccess, const std::string& placementName,
                             const std::string& itemName);
    static void InitBanner(::BannerPos pos);
    static void LoadBanner();
    // AdsManager::ShowBanner still calls this when useBanner is MAX, so the method has to exist
    // although nothing is drawn.
    static void ShowBanner() {}
    static void HideBanner() {}
    static void DestroyBanner();
    static void ShowOpenAdIfAvailable(const std::string& placement);

    // This override takes the place of AdsBase's handler, whose BaseLoadFailed answers the pending
    // callback with LoadNotAvaiable and starts a limited number of delayed retries.
    void RewardOnLoadFailed(const std::optional<AdSdk::Error>& error) override;
    void RewardOnShowFailed(const std::optional<AdSdk::Error>& error) override;
    void InterOnLoadFailed(const std::optional<AdSdk::Error>& error) override;
    void InterOnShowFailed(const std::optional<AdSdk::Error>& error) override;

  protected:
    void Awake() override;
};

class AdmobHelper : public AdsBase<AdmobHelper>, public SingleInstance<AdmobHelper> {
  public:
    static inline std::string appKey = "UnSupport";
    static inline bool IsInit = false;
    static inline AdEvent StatusAdInter = AdEvent::Offer;
    static inline std::string lastPlacementBannerMediumRectangle = "default";
    static inline std::string bannerAdUnitId;
    static inline ::BannerPos bannerPos = ::BannerPos::BOTTOM;
    static inline bool tryLoadBanner = false;
    std::string adRewardUnitId, adInterUnitId;

    // Waits one frame and ends; onInitDone is not called, as no SDK starts.
    static Routine DOInit(bool isDebug, std::function<void()> onInitDone, bool loadOnInitDone);
    // AdsManager::SetStatus hands this over as the onInitDone of DOInit when another network fails
    // to load an interstitial and backups are on. It checks IsInitInter first, so a format marked
    // as started is not started again.
    static void InitInter();
    static void InitReward();
    static bool InterIsReady() { return false; }
    static bool RewardIsReady() { return false; }
    static void ShowInterstitial(AdsCallback onSuccess, const std::string& placementName,
                                 const std::string& itemName);
    static void ShowRewarded(AdsCallback onSuccess, const std::string& placementName,
                             const std::string& itemName);
    static void InitBanner(::BannerPos pos);
    static void LoadBanner() {}
    static void ShowBanner() {}
    static void HideBanner() {}
    static void DestroyBanner() {}
    // Reached straight from AdsManager whatever useBanner says, unlike the ordinary banner calls,
    // which are picked by that setting.
    static void ShowBannerMediumRectangle(const std::string& placement, Vector2 position);
    static void HideBannerMediumRectangle() {}

    void RewardInit() override;
    void InterInit() override;
    void RewardOnLoadFailed(const std::optional<AdSdk::Error>& error) override;
    void RewardOnShowFailed(const std::optional<AdSdk::Error>& error) override;
    void InterOnLoadFailed(const std::optional<AdSdk::Error>& error) override;
    void InterOnShowFailed(const std::optional<AdSdk::Error>& error) override;

  protected:
    void Awake() override;
};

// App-open advertisements (APPOPEN): never ready.
class AdOpen : public Component, public SingleInstance<AdOpen> {
  public:
    static inline const std::string TAG = "ADOPEN ";
    AdMediation mediation = AdMediation::APPOPEN;
    bool useAdmobTestAdUnitId = false;
    static inline std::string adUnitId;
    static inline std::string placementName = "app_open";
    static inline bool IsInit = false;
    static inline int32_t idTierIndex = 0;
    static inline std::optional<DateTime> LastTimeLoaded;
    // AdsManager::ShowAdOpen reads this for its log lines and does not choose a path by it.
    static inline AdEvent Status = AdEvent::Offer;

    // Nothing starts: the callback is not called.
    static void DOInit(std::function<void()> callback);
    static bool IsReady() { return false; }
    static void Load() {}
    static void ShowOpenAdIfAvailable() {}
    static void Show() {}

  protected:
    void Awake() override;
};
