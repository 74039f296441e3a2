#pragma once
#include <string>

// The ad-revenue report to the attribution service.
class AnalyticsRevenueAds {
  public:
    // App-open ad revenue; false when the service could not keep the record.
    static bool SendRevAOAToAdjust(double rev, const std::string& adUnit, const std::string& placement);
};
