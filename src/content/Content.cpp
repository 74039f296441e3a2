#include "content/Content.h"

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/physics/Physics.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

void RegisterContent() {
    SceneManager::RegisterBuilder("Root", [](Scene&) { GameObject::Create("Main"); });
}

void AttachRuntimeSystems(Engine& engine) {
    InstallPlatform(engine, engine.options().headless);
    InstallPhysics(engine);
    InstallNet(engine);
    engine.AddOwnedSystem(std::make_unique<AudioSystem>(engine.options().headless));
}
