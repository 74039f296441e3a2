#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The ad mediation SDK behind the game's live ad adapter. The game talks to it only through
// this interface: the house network (HouseAdNetwork) is the one the game ships with, a scripted
// one (ScriptedAdSdk) lets tests decide every notification.
//
// Every notification is delivered on the main thread, from the frame loop, never from inside
// the call that caused it (a Show never calls back before it returns).
namespace AdSdk {

enum class Unit { RewardedVideo, Interstitial, Banner };
enum class BannerPosition { Top, Bottom };

struct Error {
    int code = 0;
    std::string description;
    // The whole error as one text, as it goes to the logs and the analytics parameters.
    std::string ToString() const { return "code: " + std::to_string(code) + ", description: " + description; }
};

// The error code a network reports when a show fails for want of a connection.
inline constexpr int kNoInternetCode = 520;

// About the ad that was loaded or shown.
struct AdInfo {
    std::string adNetwork; // the network that filled the ad ("house", ...)
    std::string adUnit;    // "rewarded_video", "interstitial", "banner"
    std::string instanceName;
};

struct ImpressionData {
    std::string adUnit;
    std::string adNetwork;
    std::string instanceName;
    std::optional<double> revenue;
    std::optional<double> lifetimeRevenue;
    std::string country;
};

// Per-format notifications. Unset ones are not delivered.
struct FormatListener {
    std::function<void(const AdInfo&)> onReady;
    std::function<void(const Error&)> onLoadFailed;
    std::function<void(const AdInfo&)> onOpened;
    // Interstitial: shown in full. Rewarded: the reward was earned, with the show's placement.
    std::function<void(const std::string& placement, const AdInfo&)> onShowSucceeded;
    std::function<void(const Error&, const AdInfo&)> onShowFailed;
    std::function<void(const AdInfo&)> onClosed;
    std::function<void(const AdInfo&)> onClicked;
};

struct BannerListener {
    std::function<void(const AdInfo&)> onLoaded;
    std::function<void(const Error&)> onLoadFailed;
};

class Sdk {
  public:
    virtual ~Sdk() = default;

    // Starts the SDK with the application key and the units it is to serve; onDone follows
    // once it is ready to load (on a later frame).
    virtual void Init(const std::string& appKey, const std::vector<Unit>& units,
                      std::function<void()> onDone) = 0;
    // The ad-quality companion, started with the same key; the answer is only worth a log line.
    virtual void InitAdQuality(const std::string& appKey,
                               std::function<void(bool ok, const std::string& message)> onDone) = 0;

    virtual void SetRewardedListener(FormatListener listener) = 0;
    virtual void SetInterstitialListener(FormatListener listener) = 0;
    virtual void SetBannerListener(BannerListener listener) = 0;
    virtual void SetImpressionListener(std::function<void(const ImpressionData&)> listener) = 0;

    virtual bool IsRewardedReady() const = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void LoadRewarded() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowRewarded(const std::string& placement) = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;

    // A standard-size banner strip at the top or the bottom of the screen.
    virtual void LoadBanner(BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    // The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool paused) = 0;
    virtual void SetNetworkTracking(bool on) = 0;
    // Developer switches: checks the integration into the log, and turns on adapter logging.
    virtual void ValidateIntegration() = 0;
    virtual void SetAdaptersDebug(bool on) = 0;
    virtual std::string AdvertiserId() const = 0;
    // The player's GDPR choice, passed on before ads are loaded.
    virtual void SetConsent(bool consent) = 0;
};

// The SDK the game's live adapter uses: set once at start by the application (or by a test);
// empty means no SDK, and the adapter answers every request as not available.
Sdk* Current();
void Install(std::unique_ptr<Sdk> sdk);
// Gives the installed SDK back (a test uninstalling its scripted one).
std::unique_ptr<Sdk> Uninstall();

} // namespace AdSdk
