/*
 * Appends ad revenue records to a journal, one JSON object per line, and holds the single service
 * that receives them. Current creates a FileService on demand; its TrackAdRevenue reads the whole
 * journal, adds a line and writes everything back in one atomic step.
 */
#include "services/Attribution.h"

#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PlayerPrefs.h"

namespace Attribution {

namespace {

// A journal this large is left alone rather than rewritten on every record.
constexpr size_t kMaxJournalBytes = 8u << 20;

std::unique_ptr<Service>& Slot() {
    static std::unique_ptr<Service> service;
    return service;
}

} // namespace

std::string FileService::DeviceId() const {
    // One random id per installation, kept in the preferences.
    std::string id = PlayerPrefs::GetString("attribution_device_id");
    if (id.empty()) {
        static const char* digits = "0123456789abcdef";
        std::random_device rd;
        // 32 hex digits of 4 random bits each make a 128-bit id.
        for (int i = 0; i < 32; ++i)
            id += digits[rd() % 16];
        PlayerPrefs::SetString("attribution_device_id", id);
    }
    return id;
}

bool FileService::TrackAdRevenue(const AdRevenue& record) {
    nlohmann::json line = {{"source", record.source},     {"revenue", record.revenue},
                           {"currency", record.currency}, {"network", record.network},
                           {"adUnit", record.adUnit},     {"placement", record.placement}};
    std::string bytes;
    FileReadResult old = ReadRegularFile(path_, kMaxJournalBytes);
    if (old.ok()) {
        bytes = std::move(old.bytes);
        // A journal whose last line lacks its newline gets one, so the new record starts on its
        // own line.
        if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
    } else if (old.status != FileReadStatus::Missing) {
        // Only a missing journal counts as empty; one that exists but cannot be read is left
        // untouched.
        Log::Error("[Attribution] " + path_ + " not written: " + old.error);
        return false;
    }
    bytes += line.dump() + "\n";
    std::string error;
    if (!WriteFileAtomic(path_, bytes, &error)) {
        Log::Error("[Attribution] " + path_ + " not written: " + error);
        return false;
    }
    return true;
}

Service& Current() {
    std::unique_ptr<Service>& slot = Slot();
    const std::string path = Application::persistentDataPath() + "/attribution.jsonl";
    // The default follows the data folder, which tests and restarts may move.
    auto* file = dynamic_cast<FileService*>(slot.get());
    // Replacing the default destroys it, so references from earlier calls end here. An installed
    // service that is not a FileService stays, whatever the folder.
    if (!slot || (file && file->path() != path)) slot = std::make_unique<FileService>(path);
    return *slot;
}

void Install(std::unique_ptr<Service> service) {
    Slot() = std::move(service);
}

} // namespace Attribution
