/*
 * Gives the engine what makes it this game: an identity, the content and the running systems.
 * SetGameIdentity only fills the options it is handed, while AttachRuntimeSystems reads options
 * back from an existing engine, so headless must be settled before that engine is passed in.
 * RegisterContent needs no engine.
 */
#include "content/Content.h"

#include <memory>

#include "content/battle/BattleContent.h"
#include "content/gallery/GalleryContent.h"
#include "content/idle/IdleContent.h"
#include "content/root/RootContent.h"
#include "content/uidemo/UiDemoContent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/loop/Engine.h"
#include "engine/loop/PlatformInstall.h"
#include "engine/net/WebRequest.h"
#include "engine/physics/Physics.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/ui/UISystem.h"
#include "engine/world/RenderSystem.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/PlayReport.h"

void SetGameIdentity(EngineOptions& options) {
    options.productName = "Starfall Shuffle";
    options.identifier = "com.starfall.shuffle";
    options.dataFolderName = "starfall-shuffle";
    options.logFileName = "starfall.log";
    options.windowTitle = "Starfall Shuffle";
    // Wider windows show the portrait game in a centred column.
    options.maxAspect = 3.0f / 4.0f;
}

void RegisterContent() {
    RegisterRootContent();
    RegisterIdleContent();
    RegisterBattleContent();
    RegisterGalleryContent();
    RegisterUiDemoContent();
}

// The game options are stored before the first install, so the installers run with them in place.
// Headless reaches both the platform and the audio system.
void AttachRuntimeSystems(Engine& engine, const GameOptions& game) {
    SetGameOptions(game);
    InstallPlatform(engine, engine.options().headless);
    InstallRendering(engine);
    InstallUI(engine);
    InstallPhysics(engine);
    InstallNet(engine);
    engine.AddOwnedSystem(std::make_unique<AudioSystem>(engine.options().headless));
    PlayReport::Install(engine);
    AutoPlayer::Install(engine);
}
