/*
 * Offers the static calls through which the game runs its ads, while the overridden methods do the
 * work of each format on the one live object. Init comes first; its completion runs RewardInit and
 * InterInit, which start the loads, and the ready and failure handlers then follow from the SDK's
 * callbacks. The public static fields are shared state that Awake resets.
 */
#pragma once
#include <optional>
#include <string>

#include "game/ads/AdsBase.h"
#include "game/core/SingleInstance.h"

// The live adapter (mediation IRON): drives the SDK installed in AdSdk::Current(). With no SDK it
// behaves as a network that never fills: nothing is ever ready.
class IronHelper : public AdsBase<IronHelper>, public SingleInstance<IronHelper> {
  public:
    // Takes the trimmed key from the settings when Init runs; Awake puts this text back.
    static inline std::string appKey = "UnSupport";
    static inline bool BannerIsInit = true;
    static inline ::BannerPos bannerPos = ::BannerPos::BOTTOM;
    // True once the single banner retry has been used.
    static inline bool tryLoadBanner = false;

    static void Init(bool isDebug);
    static bool InterIsReady();
    static bool RewardIsReady();
    static void ShowInterstitial(AdsCallback onSuccess, const std::string& placementName,
                                 const std::string& itemName);
    static void ShowRewarded(AdsCallback onSuccess, const std::string& placementName,
                             const std::string& itemName);
    static void InitBanner(::BannerPos pos);
    static void LoadBanner();
    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();
    static void OnApplicationPaused(bool paused);
    // Every impression the SDK reports goes to the ads manager's impression report.
    static void ImpressionSuccessEvent(const AdSdk::ImpressionData& impressionData);

    void RewardInit() override;
    void RewardLoad() override;
    void RewardOnReady(bool avaiable) override;
    void RewardOnLoadFailed(const std::optional<AdSdk::Error>& error) override;
    void RewardOnShowFailed(const std::optional<AdSdk::Error>& error) override;
    void InterInit() override;
    void InterLoad() override;
    void InterOnReady() override;
    void InterOnLoadFailed(const std::optional<AdSdk::Error>& error) override;
    void InterOnShowFailed(const std::optional<AdSdk::Error>& error) override;

  protected:
    void Awake() override;

  private:
    // Static like its two public callers, because it must still answer the caller when no helper
    // exists.
    static void Show(AdType type, AdsCallback onSuccess, const std::string& placementName,
                     const std::string& itemName);
    void OnSdkInitDone();
    void SendAdEvent(AdType type, const std::string& what, const AdSdk::AdInfo& info);
    FirebaseParams ErrorParams(AdType type, const std::optional<AdSdk::Error>& error);
};
