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
    // One audio system per engine; the previous one (an earlier engine in the same process) goes first.
    static std::unique_ptr<AudioSystem> audio;
    audio.reset();
    audio = std::make_unique<AudioSystem>(engine.options().headless);
    InstallPlatform(engine, engine.options().headless);
    InstallPhysics(engine);
    InstallNet(engine);
    engine.AddSystem(audio.get());
}
