// The preference store on hostile bytes: whatever prefs.json holds, the real load path must
// neither crash nor hang, the store must still save, and what it saved must load back.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        Log::SetConsoleEnabled(false);
        Application::persistentDataPath((fuzz::PrivateFolder() / "data").string());
        return true;
    }();
    (void)ready;
    std::error_code ec;
    // Kept-aside copies from the last input would pile up.
    for (auto& e : fs::directory_iterator(Application::persistentDataPath(), ec))
        fs::remove_all(e.path(), ec);
    const std::string path =
        fuzz::WriteFile("data/prefs.json", std::string_view(reinterpret_cast<const char*>(data), size));
    if (path != PlayerPrefs::FilePath()) std::abort();

    PlayerPrefs::Reload();
    PlayerPrefs::GetInt("BtnSound", 1);
    PlayerPrefs::GetFloat("SliderVolume", 1);
    PlayerPrefs::GetString("localize", "en-UK");
    PlayerPrefs::HasKey("GraphicManager");
    PlayerPrefs::SetInt("fuzz", 7);
    PlayerPrefs::Save();

    // Re-saving never grows the store past what its entries need.
    auto saved = fs::file_size(path, ec);
    if (ec || saved > 2 * size + 64) std::abort();
    PlayerPrefs::Reload();
    if (PlayerPrefs::GetInt("fuzz", 0) != 7) std::abort();
    return 0;
}
