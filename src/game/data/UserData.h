#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/time/DateTime.h"
#include "game/data/UserAnalysic.h"

// The player's progress, currencies and flags. Balance setters keep earn and spend totals and
// raise the class-wide change events with (step, new balance); they do not refuse a negative
// result, so a caller that spends checks the balance first.
class UserData : public UserAnalysic {
  public:
    UserData();

    // Moments kept as date-time text; text that cannot be read gives 1 January 1999.
    DateTime LastTimeUpdate() const;
    void LastTimeUpdate(DateTime value);
    DateTime FistTimeOpen() const;
    void FistTimeOpen(DateTime value);

    bool isRemovedAds() const { return _isRemovedAds; }
    void isRemovedAds(bool value);
    bool isVIP() const { return _isVip; }
    void isVIP(bool value);

    // Outside [1, 2) reads as 1 (and is stored back).
    float scaleCoin();
    void scaleCoin(float value);
    // End of a limited-time offer in ticks; more than 30 days ahead reads as now plus 1 minute.
    int64_t limitedDateTime();
    void limitedDateTime(int64_t value);

    int32_t totalCoin() const { return coin; }
    void totalCoin(int32_t value);
    int32_t totalDiamond() const { return diamond; }
    void totalDiamond(int32_t value);
    int32_t totalStar() const { return star; }
    void totalStar(int32_t value);
    int32_t totalExp() const { return exp; }
    void totalExp(int32_t value);
    int32_t TotalPurchased() const { return totalPurchased; }
    void TotalPurchased(int32_t value);

    // Reports a user property, the title in lower case; failures are logged, never thrown.
    static void SetUserProperty(std::string_view title, std::string_view value);

    static inline Event<bool> OnVIPChanged;
    static inline Event<bool> OnRemovedAdsChanged;
    static inline Event<int32_t, int32_t> OnCoinChanged;
    static inline Event<int32_t, int32_t> OnDiamondChanged;
    static inline Event<int32_t, int32_t> OnStarChanged;
    static inline Event<int32_t, int32_t> OnExpChanged;

    bool didShownGDPRConsent = false;
    int32_t level = 0;
    double limitedPassTimeCountDown = 0;
    int32_t totalCoinEarn = 0;
    int32_t totalCoinSpend = 0;
    int32_t totalDiamondEarn = 0;
    int32_t totalDiamondSpend = 0;
    int32_t totalStarEarn = 0;
    int32_t totalStarSpend = 0;
    int32_t totalExpEarn = 0;
    int32_t totalExpSpend = 0;

    // 2,000,000,000 coins or more is taken as tampering.
    static constexpr int32_t MaxTrustedCoin = 1'999'999'999;

  protected:
    bool _isVip = false;

  private:
    friend struct UserDataLayout;

    static void ChangeBalance(int32_t& balance, int32_t& earn, int32_t& spend, int32_t value,
                              const Event<int32_t, int32_t>& changed);

    std::optional<std::string> lastTimeUpdate;
    std::optional<std::string> fistTimeOpen;
    bool _isRemovedAds = false;
    float _scaleCoin = 0;
    int64_t _limitedDateTime = 0;
    int32_t coin = 0;
    int32_t diamond = 0;
    int32_t star = 0;
    int32_t exp = 0;
    int32_t totalPurchased = 0;
};
