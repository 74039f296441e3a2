#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/DateTime.h"
#include "game/data/UserBase.h"

// Counters kept mainly for analytics and the lucky wheel. Most counter setters ignore a value
// that is not above zero or that equals the stored one, so "value + 1" never wraps negative.
class UserAnalysic : public UserBase {
  public:
    UserAnalysic();

    int32_t VersionInstall() const { return versionInstall; }
    void VersionInstall(int32_t value);
    int32_t VersionCurrent() const { return versionCurrent; }
    void VersionCurrent(int32_t value);
    int32_t Session() const { return session; }
    void Session(int32_t value);
    int64_t TotalPlay() const { return totalPlay; }
    void TotalPlay(int64_t value);
    int32_t TotalWin() const { return totalWin; }
    void TotalWin(int32_t value);
    int32_t WinStreak() const { return winStreak; }
    void WinStreak(int32_t value);
    int32_t LoseStreak() const { return loseStreak; }
    void LoseStreak(int32_t value);
    int64_t TotalTimePlay() const { return totalTimePlay; }
    void TotalTimePlay(int64_t value);
    int64_t TotalAdInterstitial() const { return totalAdInterstitial; }
    void TotalAdInterstitial(int64_t value);
    int64_t TotalAdRewarded() const { return totalAdRewarded; }
    void TotalAdRewarded(int64_t value);

    // "A", "B" or "C"; drawn and stored on the first read. Set once.
    std::string ABTesting();
    void ABTesting(std::string_view value);
    std::string Source() const { return source.value_or(""); }
    void Source(std::string_view value);

    int32_t TotalSpinTime() const { return totalSpinTime; }
    void TotalSpinTime(int32_t value);
    int32_t RemainSpinTime() const { return remainSpinTime; }
    void RemainSpinTime(int32_t value);
    DateTime TimeOnQuitSpinner() const { return timeOnQuitSpinner; }
    void TimeOnQuitSpinner(DateTime value);

    // Claimed state of the wheel's three gift boxes; an index outside 0..2 is clamped.
    bool GetLuckyWheelOpenedGiftState(int index) const;
    void SetLuckyWheelOpenedGiftState(int index, bool value);

    int32_t CurrentTempSkinIndex() const { return currentTempSkinIndex; }
    void CurrentTempSkinIndex(int32_t value);
    int32_t CurrentTempBooster() const { return currentTempBooster; }
    void CurrentTempBooster(int32_t value);
    int32_t CurrentTempBrick() const { return currentTempBrick; }
    void CurrentTempBrick(int32_t value);

    // Kept in the record and the file; not read by the game.
    std::optional<std::vector<bool>> isGiftOpened;

  private:
    friend struct UserDataLayout;

    int32_t versionInstall = 0;
    int32_t versionCurrent = 0;
    int32_t session = 0;
    int64_t totalPlay = 0;
    int32_t totalWin = 0;
    int32_t winStreak = 0;
    int32_t loseStreak = 0;
    int64_t totalTimePlay = 0;
    int64_t totalAdInterstitial = 0;
    int64_t totalAdRewarded = 0;
    std::optional<std::string> abTesting;
    std::optional<std::string> source;
    int32_t totalSpinTime = 0;
    int32_t remainSpinTime = 0;
    DateTime timeOnQuitSpinner;
    std::optional<std::string> isGiftOpenedString;
    int32_t currentTempSkinIndex = 0;
    int32_t currentTempBooster = 0;
    int32_t currentTempBrick = 0;
};
