#include "content/Content.h"

#include "engine/loop/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

void RegisterContent() {
    SceneManager::RegisterBuilder("Root", [](Scene&) { GameObject::Create("Main"); });
}

void AttachRuntimeSystems(Engine&) {}
