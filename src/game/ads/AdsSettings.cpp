/*
 * Overlays ad configuration from a parsed JSON object onto an existing AdsSettings. FromJson reads
 * the numbers itself, passes the two enums to ReadEnum and walks a key-to-member table through
 * ReadText for the strings. A key that is absent or has the wrong type leaves its field as it was,
 * so a partial document changes just what it names.
 */
#include "game/ads/AdsSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {

// An empty JSON string still counts as a string and overwrites out; a null or a number does not.
void ReadText(const nlohmann::json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_string()) out = it->get<std::string>();
}

// Tries the values 0 to count - 1 and accepts either the name or the integer, so the enumerators
// must be contiguous from zero and count must grow with the enum. With count 3, the integer 2 is
// taken, while 3 matches nothing, logs a warning and leaves out unchanged.
template <class E>
void ReadEnum(const nlohmann::json& j, const char* key, E& out, int count, const char* (*name)(E)) {
    auto it = j.find(key);
    if (it == j.end()) return;
    for (int i = 0; i < count; ++i) {
        const E e = static_cast<E>(i);
        if ((it->is_string() && it->get<std::string>() == name(e)) ||
            (it->is_number_integer() && it->get<int64_t>() == i)) {
            out = e;
            return;
        }
    }
    Log::Warning(std::string("[AdsManager] AdsSettings ") + key + " unknown: " + it->dump());
}

const char* BannerPosName(BannerPos p) {
    switch (p) {
    case BannerPos::TOP:
        return "TOP";
    case BannerPos::BOTTOM:
        return "BOTTOM";
    default:
        return "NONE";
    }
}

} // namespace

void AdsSettings::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) return;
    if (auto it = j.find("ratioInterPerReward"); it != j.end() && it->is_number())
        ratioInterPerReward = it->get<float>();
    if (auto it = j.find("autoRetryMax"); it != j.end() && it->is_number_integer()) {
        // Read as 64 bits so the range test comes before narrowing: 5000 is rejected and the old
        // value stays, rather than being clamped to 1000. A float such as 3.0 never gets here.
        const int64_t v = it->get<int64_t>();
        if (v >= 0 && v <= 1000) autoRetryMax = static_cast<int32_t>(v);
    }
    ReadEnum(j, "useBanner", useBanner, 5, &AdMediationName);
    ReadEnum(j, "bannerPosition", bannerPosition, 3, &BannerPosName);
    struct Field {
        const char* key;
        std::string AdsSettings::*member;
    };
    // Built once and shared by later calls, since member pointers name a field without tying it to
    // an instance; this->* below picks the object. A new string setting needs one row here to be
    // read.
    static const Field fields[] = {
        {"ironAndroidAppKey", &AdsSettings::ironAndroidAppKey},
        {"ironIOSAppKey", &AdsSettings::ironIOSAppKey},
        {"maxSdkKey", &AdsSettings::maxSdkKey},
        {"maxAndroidBannerUnitId", &AdsSettings::maxAndroidBannerUnitId},
        {"maxAndroidInterUnitId", &AdsSettings::maxAndroidInterUnitId},
        {"maxAndroidRewaredUnitId", &AdsSettings::maxAndroidRewaredUnitId},
        {"maxAndroidOpenUnitId", &AdsSettings::maxAndroidOpenUnitId},
        {"maxIOSBannerUnitId", &AdsSettings::maxIOSBannerUnitId},
        {"maxIOSInterUnitId", &AdsSettings::maxIOSInterUnitId},
        {"maxIOSRewaredUnitId", &AdsSettings::maxIOSRewaredUnitId},
        {"maxIOSOpenUnitId", &AdsSettings::maxIOSOpenUnitId},
        {"adMobAndroidAppId", &AdsSettings::adMobAndroidAppId},
        {"adMobIOSAppId", &AdsSettings::adMobIOSAppId},
        {"admobAndroidBannerUnitId", &AdsSettings::admobAndroidBannerUnitId},
        {"admobAndroidInterUnitId", &AdsSettings::admobAndroidInterUnitId},
        {"admobAndroidRewaredUnitId", &AdsSettings::admobAndroidRewaredUnitId},
        {"admobAndroidBannerRectangleUnitId", &AdsSettings::admobAndroidBannerRectangleUnitId},
        {"admobIOSBannerUnitId", &AdsSettings::admobIOSBannerUnitId},
        {"admobIOSInterUnitId", &AdsSettings::admobIOSInterUnitId},
        {"admobIOSRewaredUnitId", &AdsSettings::admobIOSRewaredUnitId},
        {"admobIOSBannerRectangleUnitId", &AdsSettings::admobIOSBannerRectangleUnitId},
        {"openAndroidUnitIdTier1", &AdsSettings::openAndroidUnitIdTier1},
        {"openAndroidUnitIdTier2", &AdsSettings::openAndroidUnitIdTier2},
        {"openAndroidUnitIdTier3", &AdsSettings::openAndroidUnitIdTier3},
        {"openIOSUnitId", &AdsSettings::openIOSUnitId},
    };
    for (const Field& f : fields)
        ReadText(j, f.key, this->*f.member);
}
