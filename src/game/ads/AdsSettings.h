#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/ads/AdMediation.h"

// The ad settings asset ("AdsSettingsAsset"). Keys and unit ids are supplied per build; none ship.
struct AdsSettings {
    float ratioInterPerReward = 3;
    int32_t autoRetryMax = 3;
    AdMediation useBanner = AdMediation::MAX;
    BannerPos bannerPosition = BannerPos::TOP;
    std::string ironAndroidAppKey, ironIOSAppKey;
    std::string maxSdkKey;
    std::string maxAndroidBannerUnitId, maxAndroidInterUnitId, maxAndroidRewaredUnitId, maxAndroidOpenUnitId;
    std::string maxIOSBannerUnitId, maxIOSInterUnitId, maxIOSRewaredUnitId, maxIOSOpenUnitId;
    std::string adMobAndroidAppId, adMobIOSAppId;
    std::string admobAndroidBannerUnitId, admobAndroidInterUnitId, admobAndroidRewaredUnitId,
        admobAndroidBannerRectangleUnitId;
    std::string admobIOSBannerUnitId, admobIOSInterUnitId, admobIOSRewaredUnitId,
        admobIOSBannerRectangleUnitId;
    std::string openAndroidUnitIdTier1, openAndroidUnitIdTier2, openAndroidUnitIdTier3, openIOSUnitId;

    // Fields missing or of the wrong kind keep their defaults; enums are read by name or number.
    void FromJson(const nlohmann::json& j);
};
