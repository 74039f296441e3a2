/*
 * Sets up a playable battle scene and offers helpers that put a player, meteorites and hearts into
 * it. Tests act through these helpers and then read the outcome from the recorder, the pool counts
 * or the user's experience. `SetUp` goes from services to prefabs, pools and scene objects, runs
 * one step so that pending `Start` methods finish, and then switches to play. Meteorites and
 * hearts come from the object pool, while the player is instantiated directly.
 */
#pragma once
// A battle playfield built in code on the manual clock with real physics: the state machine, the
// user's data, the bus, an effect manager, a ground trigger, and prefabs for a meteorite, a
// heart, the character and map sections. Header-only so the scenario suite can share it.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/world/Screen.h"
#include "game/core/AutoRecycle.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/core/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/gameplay/BuffHeart.h"
#include "game/gameplay/EffectManager.h"
#include "game/gameplay/Enemy.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/Map.h"
#include "game/gameplay/ModelView.h"
#include "game/gameplay/PlayerController.h"
#include "support/bus_recording.h"
#include "support/engine_fixture.h"

// Records every post of the events it is told to watch.
class BusRecorder : public Component {
  public:
    // `param` is empty when an event was posted without a payload.
    struct Post {
        EventID id;
        std::any param;
    };
    // Fill this before the component starts: `Start` reads it once, and later additions are not
    // subscribed.
    std::vector<EventID> watch;
    // Kept in order of arrival across the watched events, so tests can check which post came
    // first.
    std::vector<Post> posts;

    // Posts without a payload are skipped, so payloads 1, none and 3 give {1, 3} while `Count`
    // gives 3. A payload of another type makes `any_cast` throw, so don't ask for an event that
    // carries a string.
    std::vector<int> Ints(EventID id) const {
        std::vector<int> out;
        for (const Post& p : posts)
            if (p.id == id && p.param.has_value()) out.push_back(std::any_cast<int>(p.param));
        return out;
    }
    int Count(EventID id) const {
        int n = 0;
        for (const Post& p : posts)
            n += p.id == id;
        return n;
    }
    void Clear() { posts.clear(); }

  protected:
    void Start() override {
        for (EventID id : watch)
            subscriptions_.push_back(test_bus::SubscribeAny(id, [this, id](const std::any& param) {
                posts.push_back({id, param});
            }));
    }

  private:
    // Holds the subscription handles for as long as the recorder lives.
    std::vector<Subscription> subscriptions_;
};

class BattleWorld : public EngineFixture {
  protected:
    // 3 × 0.5 world units: feet at y 0, the top at 1.2.
    static constexpr float PlayerTop = 1.2f;

    void SetUp() override {
        // A fixed seed makes the random choices repeat from run to run.
        Random::InitState(7);
        Screen::SetSizeForTests(1080, 1920);
        InstallPhysics(engine());
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameObject::Create("DataManager")->AddComponent<DataManager>();
        // The user data is used on the next line, so loading has to come first.
        DataManager::Load();
        DataManager::UserData()->TotalTimePlay(2);

        meteor = std::make_shared<Prefab>("Meteor", [](GameObject& root) {
            root.tag("Meteorite");
            auto* rb = root.AddComponent<Rigidbody2D>();
            // Without gravity the physics step does not pull the body down by itself.
            rb->gravityScale(0);
            // A trigger reports contacts without pushing the bodies apart.
            root.AddComponent<CircleCollider2D>()->isTrigger(true);
            root.AddComponent<Enemy>();
        });
        heart = std::make_shared<Prefab>("Heart", [](GameObject& root) {
            root.tag("BuffHeart");
            auto* rb = root.AddComponent<Rigidbody2D>();
            rb->gravityScale(0);
            root.AddComponent<CircleCollider2D>()->isTrigger(true);
            root.AddComponent<BuffHeart>();
        });
        player = std::make_shared<Prefab>("Player", [](GameObject& root) {
            root.tag("Player");
            auto* rb = root.AddComponent<Rigidbody2D>();
            rb->bodyType(RigidbodyType2D::Kinematic);
            auto* box = root.AddComponent<BoxCollider2D>();
            box->size({0.8f, PlayerTop});
            // The box is centred on its offset, so raising it by half its height, 0.6, makes it
            // span y 0 to 1.2 with the feet at the object's origin.
            box->offset({0, PlayerTop / 2});
            box->isTrigger(true);
            auto* pc = root.AddComponent<PlayerController>();
            GameObject* model = GameObject::Create("Model", &root);
            auto* skeleton = model->AddComponent<SkeletonAnimation>("skeleton/character");
            auto* view = model->AddComponent<ModelView>();
            view->skeleton = skeleton;
            view->playerController = pc;
            // The controller is given the child model's transform, separate from the root that
            // carries the body and collider.
            pc->_player = &model->transform();
        });
        for (int i = 0; i < 3; ++i)
            maps.push_back(std::make_shared<Prefab>("Map" + std::to_string(i),
                                                    [](GameObject& root) { root.AddComponent<Map>(); }));
        smoke = std::make_shared<Prefab>(
            "Smoke", [](GameObject& root) { root.AddComponent<AutoRecycle>()->ScheduledOffTime = 0.3f; });
        // The pools start empty, so `ActiveMeteors` begins at 0 and counts what a test or the game
        // spawns.
        ObjectPool::CreatePool(meteor, 0);
        ObjectPool::CreatePool(heart, 0);

        // Kept inactive until `smoke` is set, because the manager builds its smoke pool on
        // activation.
        GameObject* effects = Inactive("EffectManager");
        effects->AddComponent<EffectManager>()->smoke = smoke;
        effects->SetActive(true);

        GameObject* ground = GameObject::Create("Ground");
        ground->tag("Ground");
        // A box of height 1 centred at -0.5 has its upper edge at y 0, level with the player's
        // feet. It reaches from x -20 to 20.
        ground->transform().position({0, -0.5f, 0});
        auto* box = ground->AddComponent<BoxCollider2D>();
        box->size({40, 1});
        box->isTrigger(true);

        recorder = GameObject::Create("Recorder")->AddComponent<BusRecorder>();
        // Has to be set before the step below, which runs the recorder's `Start`.
        recorder->watch = {EventID::OnSetHeart,      EventID::OnHitBuff,       EventID::OnDestroyMete,
                           EventID::OnSetAnimPlayer, EventID::OnCompleteLevel, EventID::OnClickButtonMove};
        engine().Step();
        GameStateManager::Play();
    }

    void TearDown() override { DataManager::Unload(); }

    // For components that need their fields set before they wake: add them, fill them in, then
    // activate the object.
    static GameObject* Inactive(const std::string& name) {
        GameObject* obj = GameObject::Create(name);
        obj->SetActive(false);
        return obj;
    }

    // The character standing at x, outside any level manager.
    PlayerController* SpawnPlayer(float x = 0) {
        GameObject* obj = player->Instantiate(nullptr, {x, 0, 0});
        return obj->GetComponent<PlayerController>();
    }
    Enemy* DropMeteor(float x, float y) {
        GameObject* obj = ObjectPool::Spawn(meteor, nullptr);
        // A pooled object may return with its former transform, so scale and position are both
        // written on each drop.
        obj->transform().localScale({0.5f, 0.5f, 0.5f});
        obj->transform().position({x, y, 0});
        return obj->GetComponent<Enemy>();
    }
    BuffHeart* DropHeart(float x, float y) {
        GameObject* obj = ObjectPool::Spawn(heart, nullptr);
        obj->transform().localScale({0.7f, 0.7f, 0.7f});
        obj->transform().position({x, y, 0});
        return obj->GetComponent<BuffHeart>();
    }
    // Counts meteorites taken from the pool and not yet returned.
    int ActiveMeteors() const { return ObjectPool::CountSpawned(meteor); }
    // A running total, so a test of a gain should compare the values before and after.
    int Exp() const { return DataManager::UserData()->totalExp(); }

    // The same pointers identify the pools, so spawning and counting must use these and not a
    // rebuilt prefab.
    PrefabPtr meteor, heart, player, smoke;
    std::vector<PrefabPtr> maps;
    BusRecorder* recorder = nullptr;
};
