#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "services/AdSdk.h"

// An ad network for tests: it answers nothing on its own. A test scripts the notifications it
// wants, in order, each after a delay on the real-time clock (the manual clock in tests); they
// are delivered from the frame loop, never inside the call that scripted or caused them.
class ScriptedAdSdk : public AdSdk::Sdk {
  public:
    enum class Note {
        Ready,
        LoadFailed,
        Opened,
        ShowSucceeded,
        ShowFailed,
        Closed,
        Clicked,
        BannerLoaded,
        BannerLoadFailed
    };

    ScriptedAdSdk();
    ~ScriptedAdSdk() override;

    // Queues one notification `delay` seconds after the one before it (0: the next frame).
    // Ready makes the unit ready; a show makes it not ready again.
    ScriptedAdSdk& Then(AdSdk::Unit unit, Note note, double delay = 0, AdSdk::Error error = {});
    ScriptedAdSdk& ThenImpression(AdSdk::ImpressionData data, double delay = 0);
    size_t pending() const { return queue_.size(); }

    // Every call the game made, in order ("Init", "LoadRewarded", "ShowRewarded Revival",
    // "SetConsent 1", ...).
    std::vector<std::string> calls;
    int Count(const std::string& call) const;
    bool initDoneAtOnce = true; // Init's completion follows on the next frame
    bool rewardedReady = false, interstitialReady = false;
    std::string advertiserId = "scripted-advertiser";

    void Init(const std::string& appKey, const std::vector<AdSdk::Unit>& units,
              std::function<void()> onDone) override;
    void InitAdQuality(const std::string& appKey,
                       std::function<void(bool, const std::string&)> onDone) override;
    void SetRewardedListener(AdSdk::FormatListener listener) override { rewarded_ = std::move(listener); }
    void SetInterstitialListener(AdSdk::FormatListener listener) override { inter_ = std::move(listener); }
    void SetBannerListener(AdSdk::BannerListener listener) override { banner_ = std::move(listener); }
    void SetImpressionListener(std::function<void(const AdSdk::ImpressionData&)> listener) override {
        impression_ = std::move(listener);
    }
    bool IsRewardedReady() const override { return rewardedReady; }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void LoadRewarded() override { calls.push_back("LoadRewarded"); }
    void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
    void ShowRewarded(const std::string& placement) override;
    void ShowInterstitial(const std::string& placement) override;
    void LoadBanner(AdSdk::BannerPosition position) override;
    void DisplayBanner() override { calls.push_back("DisplayBanner"); }
    void HideBanner() override { calls.push_back("HideBanner"); }
    void DestroyBanner() override { calls.push_back("DestroyBanner"); }
    void OnApplicationPause(bool paused) override {
        calls.push_back(std::string("OnApplicationPause ") + (paused ? "1" : "0"));
    }
    void SetNetworkTracking(bool on) override {
        calls.push_back(std::string("SetNetworkTracking ") + (on ? "1" : "0"));
    }
    void ValidateIntegration() override { calls.push_back("ValidateIntegration"); }
    void SetAdaptersDebug(bool on) override {
        calls.push_back(std::string("SetAdaptersDebug ") + (on ? "1" : "0"));
    }
    std::string AdvertiserId() const override { return advertiserId; }
    void SetConsent(bool consent) override {
        calls.push_back(std::string("SetConsent ") + (consent ? "1" : "0"));
    }

  private:
    struct Step {
        double delay = 0;
        std::function<void()> deliver;
    };
    void Push(double delay, std::function<void()> deliver);
    void Deliver(AdSdk::Unit unit, Note note, const AdSdk::Error& error);
    void StartPump();

    AdSdk::FormatListener rewarded_, inter_;
    AdSdk::BannerListener banner_;
    std::function<void(const AdSdk::ImpressionData&)> impression_;
    std::string rewardedPlacement_, interPlacement_;
    std::deque<Step> queue_;
    bool pumping_ = false;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
