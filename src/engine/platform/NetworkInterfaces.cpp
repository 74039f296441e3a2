#include "engine/platform/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <chrono>
#include <mutex>

namespace {
bool AskKernel() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}
} // namespace

bool AnyNetworkInterfaceUp() {
    // getifaddrs is a netlink round trip: asked every frame it was over a per cent of a headless
    // run. A network coming or going is still noticed within a quarter of a second.
    using Clock = std::chrono::steady_clock;
    static std::mutex mutex;
    static Clock::time_point askedAt;
    static bool known = false, up = false;
    std::lock_guard lock(mutex);
    const Clock::time_point now = Clock::now();
    if (!known || now - askedAt >= std::chrono::milliseconds(250)) {
        up = AskKernel();
        askedAt = now;
        known = true;
    }
    return up;
}
