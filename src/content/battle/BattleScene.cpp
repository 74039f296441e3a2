/*
 * Puts the battle scene together in code: camera, ground, effects, level play and controls.
 * Managers with fields to fill are created switched off, given their components and references,
 * and switched on last, so they start with everything in place. Templates come from BattlePrefabs,
 * and the touch controls are built just before the input manager that points to them.
 */
#include "content/battle/BattleScene.h"

#include "content/battle/BattleLayout.h"
#include "content/battle/BattlePrefabs.h"
#include "content/battle/BattleUI.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Camera.h"
#include "game/core/ObjectPool.h"
#include "game/gameplay/ButtonMove.h"
#include "game/gameplay/CameraShaker.h"
#include "game/gameplay/EffectManager.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/InputManager.h"
#include "game/ui/debug/CameraTakeScreenShot1.h"

namespace {

using namespace BattleLayout;

// Enough copies for a busy sky without building any mid-run.
constexpr int kMeteorPool = 24;
constexpr int kHeartPool = 2;

GameObject* Inactive(const char* name, GameObject* parent = nullptr) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->SetActive(false);
    return obj;
}

void BuildCamera() {
    GameObject* obj = Inactive("Main Camera");
    obj->tag("MainCamera");
    obj->transform().position({0, CameraY, -10});
    auto* camera = obj->AddComponent<Camera>();
    camera->orthographicSize = ViewHalfHeight;
    // The same colour as the haze on the map edges, #12163A: 18, 22 and 58 are 0x12, 0x16 and
    // 0x3A. Change them together.
    camera->backgroundColor = Color(18 / 255.0f, 22 / 255.0f, 58 / 255.0f, 1);
    obj->AddComponent<CameraShaker>();
    // Square store captures of the play field, on Space while the debug overlay's developer mode is on.
    obj->AddComponent<CameraTakeScreenShot1>();
    obj->SetActive(true);
}

void BuildGround() {
    GameObject* ground = GameObject::Create("Ground");
    ground->tag("Ground");
    // The box is 2 high, so a centre 1 below GroundY puts its top at ground level: -1.8 + 1 =
    // -0.8.
    ground->transform().position({0, GroundY - 1, 0});
    auto* box = ground->AddComponent<BoxCollider2D>();
    box->size({60, 2});
    box->isTrigger(true);
}

GamePlayManager* BuildGameplay() {
    const BattlePrefabs& prefabs = BattlePrefabs::Get();
    // 24 / 3 gives 8 copies of a meteor kind. The 3 stands for the number of templates, so a
    // fourth kind would raise the total to 32 unless the divisor changes too.
    for (const PrefabPtr& meteor : prefabs.meteors)
        ObjectPool::CreatePool(meteor, kMeteorPool / 3);
    ObjectPool::CreatePool(prefabs.heart, kHeartPool);

    GameObject* backdrop = GameObject::Create("Backdrop");
    GameObject* current = GameObject::Create("BgCurrent", backdrop);
    GameObject* next = GameObject::Create("BgNext", backdrop);
    // One map width, so the second holder touches the first edge to edge. The manager gets the
    // same value below; two different ones would leave a gap or an overlap.
    const Vector3 offset{MapWidth(), 0, 0};
    next->transform().position(offset);

    GameObject* obj = Inactive("GamePlayManager");
    auto* gm = obj->AddComponent<GamePlayManager>();
    GameObject* spawnAt = GameObject::Create("PlayerSpawn", obj);
    GameObject* meteSpawn = GameObject::Create("MeteSpawn");
    gm->playerTemplate = prefabs.player;
    gm->playerSpawnTrasform = &spawnAt->transform();
    gm->meteTemplates = prefabs.meteors;
    gm->buffTemplates = {prefabs.heart};
    gm->meteSpawn = &meteSpawn->transform();
    gm->bgCurrent = &current->transform();
    gm->bgNext = &next->transform();
    gm->map = prefabs.maps;
    gm->offSetMap = offset;
    obj->SetActive(true);
    return gm;
}

void BuildEffects() {
    GameObject* obj = Inactive("EffectManager");
    obj->AddComponent<EffectManager>()->smoke = BattlePrefabs::Get().smoke;
    obj->SetActive(true);
}

InputManager* BuildInput(const BattleUI& ui) {
    GameObject* obj = Inactive("InputManager");
    auto* input = obj->AddComponent<InputManager>();
    input->leftBtn = ui.left;
    input->rightBtn = ui.right;
    input->imageArowLeft = ui.hintLeft;
    input->imageArowRight = ui.hintRight;
    obj->SetActive(true);
    return input;
}

} // namespace

BattleScene BattleScene::Build() {
    BattleScene scene;
    BuildCamera();
    BuildGround();
    BuildEffects();
    scene.gameplay = BuildGameplay();
    scene.input = BuildInput(BattleUI::Build());
    return scene;
}
