#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/ui/ScreenCapture.h"
#include "engine/ui/UISystem.h"
#include "engine/world/RenderSystem.h"

namespace {
// The render system the passes went into; a new one (a new engine) gets them again.
RenderSystem* g_installedIn = nullptr;
std::uint64_t g_generation = 0;
} // namespace

void InstallUI(Engine& engine) {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) {
        Log::Error("UI: InstallUI needs the render system (call InstallRendering first)");
        return;
    }
    UISystem& ui = UISystem::Current();
    if (g_installedIn == rs && g_generation == engine.generation() && ui.renderer() == &rs->renderer())
        return;
    g_installedIn = rs;
    g_generation = engine.generation();
    ui.Attach(rs->renderer(), rs->textures(), rs->fonts(), rs->text());
    rs->AddPass(100, [](Renderer& r) { UISystem::Current().Render(r); });
    // Last of all, so captures see the world, the UI and the overlays.
    rs->AddPass(100000, [](Renderer& r) { ScreenCapture::ProcessPending(r); });
}
