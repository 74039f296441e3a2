#include "engine/loop/PlatformInstall.h"

#include <memory>

#include "engine/loop/Engine.h"
#include "engine/platform/SdlPlatform.h"

namespace {
Engine* g_installedIn = nullptr;
}

void InstallPlatform(Engine& engine, bool headless) {
    // The engine owns the platform, so it goes away with the engine and before any static state.
    if (SdlPlatform::Current() && g_installedIn == &engine) return;
    g_installedIn = &engine;
    auto platform = std::make_unique<SdlPlatform>(headless, engine.options().width, engine.options().height);
    platform->onPause = [&engine](bool paused) { engine.SendApplicationPause(paused); };
    platform->onFocus = [&engine](bool focused) { engine.SendApplicationFocus(focused); };
    engine.AddOwnedSystem(std::move(platform));
}
