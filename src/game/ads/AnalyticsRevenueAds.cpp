/*
 * Packs the revenue of one app-open ad into a dollar record with a fixed source and network, hands
 * it to the current attribution service and returns that service's answer to the caller.
 */
#include "game/ads/AnalyticsRevenueAds.h"

#include "engine/core/Log.h"
#include "services/Attribution.h"

bool AnalyticsRevenueAds::SendRevAOAToAdjust(double rev, const std::string& adUnit,
                                             const std::string& placement) {
    Attribution::Service& service = Attribution::Current();
    Log::Info("[AnalyticsRevenueAds] device id: " + service.DeviceId());
    Attribution::AdRevenue record;
    record.source = "admob_sdk";
    record.revenue = rev;
    record.currency = "USD";
    record.network = "appopenads";
    record.adUnit = adUnit;
    record.placement = placement;
    return service.TrackAdRevenue(record);
}
