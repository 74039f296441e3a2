#pragma once
#include <memory>
#include <string>

// The attribution / revenue tracking service the ad revenue goes to. The one this build ships
// keeps every record as one JSON line in "attribution.jsonl" in the data folder.
namespace Attribution {

struct AdRevenue {
    std::string source; // "admob_sdk", ...
    double revenue = 0;
    std::string currency = "USD";
    std::string network;
    std::string adUnit;
    std::string placement;
};

class Service {
  public:
    virtual ~Service() = default;
    virtual std::string DeviceId() const = 0;
    // False, with the reason logged, when the record could not be kept.
    virtual bool TrackAdRevenue(const AdRevenue& record) = 0;
};

// Appends each record to `path` (written whole and renamed over, so a crash never leaves half a file).
class FileService : public Service {
  public:
    explicit FileService(std::string path) : path_(std::move(path)) {}
    std::string DeviceId() const override;
    bool TrackAdRevenue(const AdRevenue& record) override;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The installed service; without one, a FileService over "attribution.jsonl" in the data folder.
Service& Current();
void Install(std::unique_ptr<Service> service);

} // namespace Attribution
