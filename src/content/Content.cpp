#include "content/Content.h"

#include <memory>

#include "content/battle/BattleContent.h"
#include "content/gallery/GalleryContent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/physics/Physics.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UISystem.h"
#include "engine/world/RenderSystem.h"

void RegisterContent() {
    SceneManager::RegisterBuilder("Root", [](Scene&) { GameObject::Create("Main"); });
    RegisterBattleContent();
    RegisterGalleryContent();
}

void AttachRuntimeSystems(Engine& engine) {
    InstallPlatform(engine, engine.options().headless);
    InstallRendering(engine);
    InstallUI(engine);
    InstallPhysics(engine);
    InstallNet(engine);
    engine.AddOwnedSystem(std::make_unique<AudioSystem>(engine.options().headless));
}
