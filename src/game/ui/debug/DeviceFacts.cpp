/*
 * Reads Linux's /proc and /sys text files and asks the current renderer for facts about the
 * machine. A file that cannot be opened reads as empty text, which strtoll turns into 0, so the
 * functions return a substitute instead of failing.
 */
#include "game/ui/debug/DeviceFacts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/Renderer.h"
#include "engine/world/RenderSystem.h"

namespace {
std::string ReadSmallFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str().substr(0, 1 << 16);
}

std::string Trimmed(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() of the reverse iterator points just past the last non-space character, so exactly the
    // trailing blanks are erased.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

std::string DriverName() {
    RenderSystem* rs = RenderSystem::Current();
    return rs ? rs->renderer().DriverName() : std::string();
}
} // namespace

namespace DeviceFacts {
int MemTotalMB(std::string_view meminfo) {
    auto at = meminfo.find("MemTotal:");
    if (at == std::string_view::npos) return 0;
    // Skips the 9 characters of the label and copies a short piece, because strtoll needs a
    // terminated string. For "16314660 kB" it stops at the blank, and 16314660 / 1024 gives 15932
    // MB.
    std::string rest(meminfo.substr(at + 9, 40));
    long long kb = std::strtoll(rest.c_str(), nullptr, 10);
    return kb > 0 ? static_cast<int>(kb / 1024) : 0;
}

int systemMemorySize() {
    static const int mb = MemTotalMB(ReadSmallFile("/proc/meminfo"));
    return mb;
}

int graphicsMemorySize() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With an error_code, a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator("/sys/class/drm", ec)) {
        std::string vram = ReadSmallFile((entry.path() / "device" / "mem_info_vram_total").string());
        long long bytes = std::strtoll(vram.c_str(), nullptr, 10);
        if (bytes > 0) return static_cast<int>(bytes / (1024 * 1024));
    }
    // 4096 MB of memory gives 1024; 16384 MB would give 4096 and is held at 2048.
    return std::min(systemMemorySize() / 4, 2048);
}

std::string deviceModel() {
    std::string product = Trimmed(ReadSmallFile("/sys/devices/virtual/dmi/id/product_name"));
    std::string vendor = Trimmed(ReadSmallFile("/sys/devices/virtual/dmi/id/sys_vendor"));
    if (product.empty()) return "Linux PC";
    return vendor.empty() ? product : product + " (" + vendor + ")";
}

std::string graphicsDeviceName() {
    std::string driver = DriverName();
    return driver.empty() ? "None" : "SDL " + driver + " renderer";
}

std::string graphicsDeviceVendor() {
    return "SDL";
}

std::string graphicsDeviceVersion() {
    std::string driver = DriverName();
    return driver.empty() ? "None" : driver;
}
} // namespace DeviceFacts
