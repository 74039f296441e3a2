#pragma once
#include <string>
#include <string_view>

// Device facts the feedback mail and the quality choice need, read from the system (Linux:
// /proc/meminfo, the DMI product name, the renderer's driver). Sizes are in MB.
namespace DeviceFacts {
int systemMemorySize();
// Video memory is not reported on this platform; integrated graphics share system memory, so a
// quarter of it (at most 2048 MB) stands in. Discrete AMD cards report their own.
int graphicsMemorySize();
std::string deviceModel();
std::string graphicsDeviceName();
std::string graphicsDeviceVendor();
std::string graphicsDeviceVersion();

// "MemTotal:  16314660 kB" and the like: the MemTotal line in MB, or 0 when there is none.
int MemTotalMB(std::string_view meminfo);
} // namespace DeviceFacts
