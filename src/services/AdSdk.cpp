/*
 * Holds the one installed SDK; Install destroys the previous one, Uninstall hands it over and
 * leaves the slot empty.
 */
#include "services/AdSdk.h"

namespace AdSdk {

namespace {
std::unique_ptr<Sdk>& Slot() {
    static std::unique_ptr<Sdk> sdk;
    return sdk;
}
} // namespace

Sdk* Current() {
    return Slot().get();
}

void Install(std::unique_ptr<Sdk> sdk) {
    Slot() = std::move(sdk);
}

std::unique_ptr<Sdk> Uninstall() {
    return std::move(Slot());
}

} // namespace AdSdk
