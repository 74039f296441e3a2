/*
 * Builds one constant table that pairs the names of a stored player field with a pointer to that
 * field. An entry holds no player data: the caller applies its pointer to a UserData object of its
 * own, and the variant alternative tells it which type it will find there. Fields declared by
 * UserData and fields inherited from its two base classes sit side by side, so a walk over the
 * table needs no knowledge of the class they come from. The table is shared between callers and
 * does not change after it is built.
 */
#include "game/data/UserDataLayout.h"

#include <array>

// The casts turn a pointer to a base class member into a pointer to a UserData member, which is
// the form the variant holds. They also pin the type: a field changed from int32_t to int64_t in
// its class stops compiling here until its row is changed too. The array size is written by hand
// and must grow with the rows. Too small a number fails to compile, but too large a one leaves
// trailing entries with null names and a null member pointer.
std::span<const UserDataLayout::Entry> UserDataLayout::Fields() {
    using U = UserData;
    using A = UserAnalysic;
    using B = UserBase;
    // Fields UserData declares, then public inherited ones, then the base's private ones.
    static const std::array<Entry, 45> fields{{
        {"didShownGDPRConsent", "didShownGDPRConsent", &U::didShownGDPRConsent},
        {"level", "level", &U::level},
        {"lastTimeUpdate", "lastTimeUpdate", &U::lastTimeUpdate},
        {"fistTimeOpen", "fistTimeOpen", &U::fistTimeOpen},
        {"_isRemovedAds", "_isRemovedAds", &U::_isRemovedAds},
        {"_isVip", "_isVip", &U::_isVip},
        {"_scaleCoin", "_scaleCoin", &U::_scaleCoin},
        {"_limitedDateTime", "_limitedDateTime", &U::_limitedDateTime},
        {"limitedPassTimeCountDown", "limitedPassTimeCountDown", &U::limitedPassTimeCountDown},
        {"coin", "coin", &U::coin},
        {"totalCoinEarn", "totalCoinEarn", &U::totalCoinEarn},
        {"totalCoinSpend", "totalCoinSpend", &U::totalCoinSpend},
        {"diamond", "diamond", &U::diamond},
        {"totalDiamondEarn", "totalDiamondEarn", &U::totalDiamondEarn},
        {"totalDiamondSpend", "totalDiamondSpend", &U::totalDiamondSpend},
        {"star", "star", &U::star},
        {"totalStarEarn", "totalStarEarn", &U::totalStarEarn},
        {"totalStarSpend", "totalStarSpend", &U::totalStarSpend},
        {"exp", "exp", &U::exp},
        {"totalExpEarn", "totalExpEarn", &U::totalExpEarn},
        {"totalExpSpend", "totalExpSpend", &U::totalExpSpend},
        {"totalPurchased", "totalPurchased", &U::totalPurchased},
        {"isGiftOpened", "isGiftOpened",
         static_cast<std::optional<std::vector<bool>> U::*>(&A::isGiftOpened)},
        {"id", "id", static_cast<std::optional<std::string> U::*>(&B::id)},
        {"email", "email", static_cast<std::optional<std::string> U::*>(&B::email)},
        {"name", "name", static_cast<std::optional<std::string> U::*>(&B::name)},
        {"UserAnalysic+versionInstall", "versionInstall", static_cast<int32_t U::*>(&A::versionInstall)},
        {"UserAnalysic+versionCurrent", "versionCurrent", static_cast<int32_t U::*>(&A::versionCurrent)},
        {"UserAnalysic+session", "session", static_cast<int32_t U::*>(&A::session)},
        {"UserAnalysic+totalPlay", "totalPlay", static_cast<int64_t U::*>(&A::totalPlay)},
        {"UserAnalysic+totalWin", "totalWin", static_cast<int32_t U::*>(&A::totalWin)},
        {"UserAnalysic+winStreak", "winStreak", static_cast<int32_t U::*>(&A::winStreak)},
        {"UserAnalysic+loseStreak", "loseStreak", static_cast<int32_t U::*>(&A::loseStreak)},
        {"UserAnalysic+totalTimePlay", "totalTimePlay", static_cast<int64_t U::*>(&A::totalTimePlay)},
        {"UserAnalysic+totalAdInterstitial", "totalAdInterstitial",
         static_cast<int64_t U::*>(&A::totalAdInterstitial)},
        {"UserAnalysic+totalAdRewarded", "totalAdRewarded", static_cast<int64_t U::*>(&A::totalAdRewarded)},
        {"UserAnalysic+abTesting", "abTesting", static_cast<std::optional<std::string> U::*>(&A::abTesting)},
        {"UserAnalysic+source", "source", static_cast<std::optional<std::string> U::*>(&A::source)},
        {"UserAnalysic+totalSpinTime", "totalSpinTime", static_cast<int32_t U::*>(&A::totalSpinTime)},
        {"UserAnalysic+remainSpinTime", "remainSpinTime", static_cast<int32_t U::*>(&A::remainSpinTime)},
        {"UserAnalysic+timeOnQuitSpinner", "timeOnQuitSpinner",
         static_cast<DateTime U::*>(&A::timeOnQuitSpinner)},
        {"UserAnalysic+isGiftOpenedString", "isGiftOpenedString",
         static_cast<std::optional<std::string> U::*>(&A::isGiftOpenedString)},
        {"UserAnalysic+currentTempSkinIndex", "currentTempSkinIndex",
         static_cast<int32_t U::*>(&A::currentTempSkinIndex)},
        {"UserAnalysic+currentTempBooster", "currentTempBooster",
         static_cast<int32_t U::*>(&A::currentTempBooster)},
        {"UserAnalysic+currentTempBrick", "currentTempBrick",
         static_cast<int32_t U::*>(&A::currentTempBrick)},
    }};
    // The span points into the function's static array, so nothing is copied and it stays valid
    // after the call. The array is built on the first call, and the language makes that first
    // build happen once even with several threads.
    return fields;
}
