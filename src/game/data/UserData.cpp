/*
 * Implements the player's balances, flags and stored moments. The balance setters share
 * ChangeBalance, which books the step as earned or spent, stores the balance and then raises the
 * event, so listeners already see the new state. Moments are held as text and parsed on each read.
 * Two getters, scaleCoin and limitedDateTime, also repair an out-of-range value in place.
 */
#include "game/data/UserData.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/core/Log.h"
#include "engine/time/SystemClock.h"
#include "game/core/DateTimeConverter.h"
#include "game/data/DataServices.h"

namespace {

DateTime FallbackMoment() {
    return DateTime(1999, 1, 1);
}

DateTime ParseMoment(const std::optional<std::string>& text) {
    return text ? DateTimeConverter::ToDateTime(*text) : FallbackMoment();
}

// Adds in 64 bits and clamps instead of wrapping: 2,147,483,600 plus 100 gives 2,147,483,647.
int32_t SaturatingAdd(int32_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

UserData::UserData()
    : lastTimeUpdate(FallbackMoment().ToString()), fistTimeOpen(SystemClock::Now().ToString()),
      _scaleCoin(1.0f) {}

DateTime UserData::LastTimeUpdate() const {
    return ParseMoment(lastTimeUpdate);
}
void UserData::LastTimeUpdate(DateTime value) {
    lastTimeUpdate = value.ToString();
}
DateTime UserData::FistTimeOpen() const {
    return ParseMoment(fistTimeOpen);
}
void UserData::FistTimeOpen(DateTime value) {
    fistTimeOpen = value.ToString();
}

// An unchanged value returns early, so neither the report nor the event repeats.
void UserData::isRemovedAds(bool value) {
    if (_isRemovedAds == value) return;
    _isRemovedAds = value;
    SetUserProperty("is_removed_ads", value ? "True" : "False");
    OnRemovedAdsChanged.Invoke(value);
}

void UserData::isVIP(bool value) {
    if (_isVip == value) return;
    _isVip = value;
    SetUserProperty("is_VIP", value ? "True" : "False");
    OnVIPChanged.Invoke(value);
}

// The setter stores whatever it is given; the range is enforced here, on reading.
float UserData::scaleCoin() {
    if (!(_scaleCoin >= 1.0f && _scaleCoin < 2.0f)) _scaleCoin = 1.0f; // NaN too
    return _scaleCoin;
}

void UserData::scaleCoin(float value) {
    if (_scaleCoin != value) _scaleCoin = value;
}

int64_t UserData::limitedDateTime() {
    DateTime now = SystemClock::Now();
    // The first test lets the subtraction run only for a future moment, so a very negative stored
    // value cannot overflow it. The replacement is stored, so the next read does not push the end
    // forward again.
    if (_limitedDateTime > now.Ticks() && _limitedDateTime - now.Ticks() > TimeSpan::TicksPerDay * 30)
        _limitedDateTime = now.AddMinutes(1).Ticks();
    return _limitedDateTime;
}

// Zero and below are ignored, so a running offer cannot be cleared through here.
void UserData::limitedDateTime(int64_t value) {
    if (value <= 0 || value == _limitedDateTime) return;
    _limitedDateTime = value;
    DataServices::SetUser("Limited", std::to_string(value));
    DataServices::UpdateBannerArea();
}

void UserData::ChangeBalance(int32_t& balance, int32_t& earn, int32_t& spend, int32_t value,
                             const Event<int32_t, int32_t>& changed) {
    if (value == balance) return;
    // The step is computed wide: a jump across the whole range must not come out negative.
    int64_t step = int64_t{value} - int64_t{balance};
    // Going from 100 to 70 gives step -30: spend grows by 30 and the event carries (30, 70).
    // Listeners get the size of the change, not its direction.
    if (step < 0) {
        step = -step;
        spend = SaturatingAdd(spend, step);
    } else {
        earn = SaturatingAdd(earn, step);
    }
    balance = value;
    // The step can exceed 32 bits, so it is capped: from -2,000,000,000 to 2,000,000,000 it is
    // reported as 2,147,483,647.
    changed.Invoke(static_cast<int32_t>(std::min<int64_t>(step, std::numeric_limits<int32_t>::max())), value);
}

void UserData::totalCoin(int32_t value) {
    // Tests the balance already held, not the new value. Past the limit, value is dropped, the
    // balance becomes 100 and OnCoinChanged is not raised.
    if (coin > MaxTrustedCoin) {
        DataServices::ShowErrorToast("Don't do that!");
        coin = 100;
        totalCoinEarn = 0;
        totalCoinSpend = 0;
        return;
    }
    ChangeBalance(coin, totalCoinEarn, totalCoinSpend, value, OnCoinChanged);
}

void UserData::totalDiamond(int32_t value) {
    ChangeBalance(diamond, totalDiamondEarn, totalDiamondSpend, value, OnDiamondChanged);
}
void UserData::totalStar(int32_t value) {
    ChangeBalance(star, totalStarEarn, totalStarSpend, value, OnStarChanged);
}
void UserData::totalExp(int32_t value) {
    ChangeBalance(exp, totalExpEarn, totalExpSpend, value, OnExpChanged);
}

void UserData::TotalPurchased(int32_t value) {
    if (value > 0 && value != totalPurchased) totalPurchased = value;
}

// Only the title is lowered: "is_VIP" is sent as "is_vip", while the value "True" keeps its case.
void UserData::SetUserProperty(std::string_view title, std::string_view value) {
    try {
        std::string lower(title);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        DataServices::SetUser(lower, value);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}
