#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "services/AdSdk.h"
#include "services/house/HouseAdStyle.h"

class GameObject;
namespace HouseAd {
class CardView;
class BannerView;
} // namespace HouseAd

struct HouseAdSettings {
    // Real (unscaled) seconds a load takes, and the share of loads that fill (0..1).
    double loadSeconds = 1.5;
    double fillRate = 1.0;
    // An interstitial's close button appears after this long; a rewarded card counts this down.
    double closeDelaySeconds = 3;
    double rewardSeconds = 8;
    // Where "Learn more" leads.
    std::string storeUrl = "https://play.google.com/store/apps/details?id=com.starfall.shuffle";
    // The texts on the cards in the player's language; unset shows the English.
    HouseAdStyle::TextLookup text;
    // Opens the store address; unset: Application::OpenURL, except in a headless run, which never
    // starts a browser.
    std::function<bool(const std::string& url)> openUrl;
    // Whether a connection is there; unset: not --offline and some network interface up.
    std::function<bool()> online;
    uint64_t seed = 1;
};

// The game's own ad network: it serves the game's promotional cards, full screen above every
// screen, as an ad SDK would, on a machine with no ad server. Time runs on the unscaled clock
// (the game sits at time scale 0 under an ad); every notification goes out from the frame loop,
// in a later frame than the call that caused it.
class HouseAdNetwork : public AdSdk::Sdk {
  public:
    // Error codes, besides AdSdk::kNoInternetCode.
    static constexpr int kNotStartedCode = 508;
    static constexpr int kNoFillCode = 509;
    static constexpr int kAlreadyShowingCode = 510;
    static constexpr const char* kNetworkName = "house";

    explicit HouseAdNetwork(HouseAdSettings settings = {});
    ~HouseAdNetwork() override;

    void Init(const std::string& appKey, const std::vector<AdSdk::Unit>& units,
              std::function<void()> onDone) override;
    void InitAdQuality(const std::string& appKey,
                       std::function<void(bool ok, const std::string& message)> onDone) override;
    void SetRewardedListener(AdSdk::FormatListener listener) override;
    void SetInterstitialListener(AdSdk::FormatListener listener) override;
    void SetBannerListener(AdSdk::BannerListener listener) override;
    void SetImpressionListener(std::function<void(const AdSdk::ImpressionData&)> listener) override;
    bool IsRewardedReady() const override;
    bool IsInterstitialReady() const override;
    void LoadRewarded() override;
    void LoadInterstitial() override;
    void ShowRewarded(const std::string& placement) override;
    void ShowInterstitial(const std::string& placement) override;
    void LoadBanner(AdSdk::BannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    void OnApplicationPause(bool paused) override;
    void SetNetworkTracking(bool on) override;
    void ValidateIntegration() override;
    void SetAdaptersDebug(bool on) override;
    std::string AdvertiserId() const override;
    void SetConsent(bool consent) override;

    const HouseAdSettings& settings() const { return settings_; }
    // The player's GDPR choice as last passed on; none before the first.
    std::optional<bool> consent() const { return consent_; }
    void SetFillRate(double rate);
    void SetLoadSeconds(double seconds);
    void SetCloseDelaySeconds(double seconds);
    void SetRewardSeconds(double seconds);
    void SetStoreUrl(std::string url);
    void SetTextLookup(HouseAdStyle::TextLookup text);

    // What the player sees, for the autoplay and tests.
    bool showing() const;
    bool closeShown() const;
    bool questionShown() const;
    bool bannerShown() const;
    // The back key (Escape, gamepad B): closes when the close button shows, answers the give-up
    // question with "keep watching".
    void Back();

    // One frame of the network: timers on unscaled time, then the notifications now due.
    void Tick(double unscaledDelta);

  private:
    enum class State { Empty, Loading, Ready };
    struct Format {
        AdSdk::Unit unit;
        AdSdk::FormatListener listener;
        State state = State::Empty;
        double loadLeft = 0;
        size_t promo = 0;
    };
    struct Show;
    struct Banner;

    Format& Of(AdSdk::Unit unit);
    void Load(Format& format);
    void FinishLoad(Format& format);
    void StartShow(Format& format, const std::string& placement);
    void FinishShow();
    void Close();
    void LearnMore();
    void FinishBannerLoad();
    bool Online() const;
    bool Started(AdSdk::Unit unit) const;
    AdSdk::AdInfo Info(AdSdk::Unit unit, size_t promo) const;
    void Impression(const AdSdk::AdInfo& info);
    // Runs `action` from the frame loop, in a frame after this one.
    void Post(std::function<void()> action);
    void EnsureTicker();
    size_t NextPromo();

    HouseAdSettings settings_;
    std::mt19937_64 random_;
    std::vector<AdSdk::Unit> units_;
    bool started_ = false;
    Format rewarded_{AdSdk::Unit::RewardedVideo, {}}, interstitial_{AdSdk::Unit::Interstitial, {}};
    AdSdk::BannerListener bannerListener_;
    std::function<void(const AdSdk::ImpressionData&)> impressionListener_;
    std::unique_ptr<Show> show_;
    std::unique_ptr<Banner> banner_;
    struct Pending {
        int64_t frame;
        std::function<void()> action;
    };
    std::vector<Pending> pending_;
    size_t nextPromo_ = 0;
    bool appPaused_ = false, backPending_ = false;
    std::optional<bool> consent_;
    Ref<GameObject> ticker_;
    std::optional<uint64_t> tickerGeneration_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
