#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/CloudServices.h"

// The remote configuration service over HTTP(S): the values are one JSON object (key → text,
// number or bool) at an address. The transfer runs on the runtime's web requests and is watched
// by a routine, so the calls return at once and every completion comes on a later frame, once.
// Call it on the main thread.
//
// How each ending is reported (FetchInfo), and what the front makes of it:
//   cached document within the expiration, or a fresh one  Success (no request for the first)
//   429, or a fetch before its throttle end time          Failure, Throttled (TimeOut)
//   404, 500, unreachable, too slow, too large, malformed  Failure, Error (UnkownError)
//   no address set                                         Failure, Invalid (UnAvailable)
// While a request runs, Info() says Pending.
//
// A fetched document is cached in the data folder with its fetch time, so a restart within the
// expiration makes no request.
class HttpRemoteConfig final : public CloudServices::RemoteConfig {
  public:
    // Seconds since the Unix epoch.
    using Clock = std::function<int64_t()>;

    HttpRemoteConfig(std::string dataFolder, std::string address);
    ~HttpRemoteConfig() override;

    void SetDefaults(const Defaults& defaults, CloudServices::TaskDone onDone) override;
    void Fetch(int64_t cacheExpirationSeconds, CloudServices::TaskDone onDone) override;
    CloudServices::FetchInfo Info() const override;
    void Activate(CloudServices::TaskDone onDone) override;
    std::vector<std::string> Keys() const override;
    std::optional<CloudServices::ConfigValue> GetValue(const std::string& key) const override;

    // Cache and throttle times follow this clock (tests set their own).
    void SetClock(Clock clock);
    // A request that has not ended after this many real seconds is abandoned as a failure.
    void SetRequestTimeLimit(double seconds);

    // The cache file in the data folder.
    static constexpr const char* kCacheFile = "remote_config.json";
    // Documents beyond this size are refused.
    static constexpr uint64_t kMaxDocumentBytes = 64u << 10;
    // A 429 without a readable Retry-After throttles for this long.
    static constexpr int64_t kDefaultThrottleSeconds = 60;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

// The service for this run: values from `address` (none when empty), cached under `dataFolder`.
std::shared_ptr<CloudServices::RemoteConfig> MakeRemoteConfig(const std::string& dataFolder,
                                                              const std::string& address);

// The address of the remote document, from assets/data/RemoteConfigSettings.json ("address");
// empty when the asset is missing or broken (logged) or names none.
std::string ReadRemoteConfigAddress();

// A Retry-After value (delay seconds or an HTTP date) as an epoch time, given the time now;
// none when it cannot be read.
std::optional<int64_t> ParseRetryAfter(std::string_view value, int64_t now);
