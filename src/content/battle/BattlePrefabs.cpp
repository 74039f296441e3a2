/*
 * Builds the battle's objects in code: a function dresses an empty root with components and child
 * sprites, and Get() wraps these functions in shared Prefab templates. The objects themselves
 * appear later, when a template runs its function on a new root. Sprites and particles are layered
 * by sorting order, so a new part needs an order that fits between its neighbours. GroundY ties
 * the player's feet to the walkable edge of the maps.
 */
#include "content/battle/BattlePrefabs.h"

#include <memory>
#include <string>

#include "content/battle/BattleLayout.h"
#include "content/battle/Spin.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/world/ParticleSystem.h"
#include "engine/world/ShapeRenderer.h"
#include "engine/world/SkeletonRenderer.h"
#include "engine/world/SpriteRenderer.h"
#include "game/core/ParticleSystemAutoRecycle.h"
#include "game/gameplay/BuffHeart.h"
#include "game/gameplay/Enemy.h"
#include "game/gameplay/FallingObject.h"
#include "game/gameplay/Map.h"
#include "game/gameplay/ModelView.h"
#include "game/gameplay/PlayerController.h"

namespace {

using namespace BattleLayout;

Color Hex(const char* hex) {
    return Color::FromHex(hex).value_or(Color::white());
}

// Hangs the sprite on a child object, so it can be moved or turned without touching the root's
// body and collider. The pivot is a fraction of the size and marks the point that sits on the
// child's position.
SpriteRenderer* AddSprite(GameObject& parent, const std::string& name, const std::string& art, Vector2 size,
                          const std::string& layer, int order, Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* obj = GameObject::Create(name, &parent);
    auto* sprite = obj->AddComponent<SpriteRenderer>(art);
    sprite->size = size;
    sprite->pivot = pivot;
    sprite->sortingLayerName = layer;
    sprite->sortingOrder = order;
    return sprite;
}

// The root carries the physics and the controller, while the visible character hangs below it on
// Model and Skeleton. That split lets the picture be flipped and scaled while the collider keeps
// its shape.
void BuildPlayer(GameObject& root) {
    root.tag("Player");
    auto* rb = root.AddComponent<Rigidbody2D>();
    rb->bodyType(RigidbodyType2D::Kinematic);
    rb->freezeRotation(true);
    auto* box = root.AddComponent<BoxCollider2D>();
    box->size({0.7f, 1.2f});
    // Half of the 1.2 height puts the box's bottom on the ground: the centre is at -0.8 + 0.6 =
    // -0.2, so it spans y -0.8 to 0.4.
    box->offset({0, GroundY + 0.6f});
    box->isTrigger(true);
    auto* pc = root.AddComponent<PlayerController>();
    pc->_heart = 3;

    AddSprite(root, "Shadow", "art/character/shadow", {1.0f, 0.2f}, "Default", 9)
        ->transform()
        .localPosition({0, GroundY, 0});
    // Mirrored to face the way it walks.
    GameObject* model = GameObject::Create("Model", &root);
    model->transform().localPosition({0, GroundY, 0});
    pc->_player = &model->transform();
    GameObject* body = GameObject::Create("Skeleton", model);
    body->transform().localScale({1.15f, 1.15f, 1});
    auto* skeleton = body->AddComponent<SkeletonAnimation>("skeleton/character");
    auto* drawn = body->AddComponent<SkeletonRenderer>();
    drawn->sortingOrder = 10;
    auto* view = body->AddComponent<ModelView>();
    view->skeleton = skeleton;
    view->playerController = pc;
    skeleton->SetAnimation(0, "idle", true);
}

// What sets one meteor apart from another: name completes the sprite paths, spark tints the
// particles, and the sign of spin picks the direction of the turn.
struct MeteorLook {
    const char* name;
    Color spark;
    float spin;
};

PrefabPtr MakeMeteor(const MeteorLook& look) {
    std::string name = look.name;
    // The lambda outlives this call, so it keeps its own copies of look and name; a reference to
    // the caller's temporary would dangle by the time a meteor is built.
    return std::make_shared<Prefab>("Meteor_" + name, [look, name](GameObject& root) {
        root.tag("Meteorite");
        auto* rb = root.AddComponent<Rigidbody2D>();
        rb->gravityScale(0.25f);
        // The root must not turn, or the trail would swing round with it. Spin turns the Rock
        // child alone.
        rb->freezeRotation(true);
        auto* circle = root.AddComponent<CircleCollider2D>();
        // Smaller than the picture: the rock is 1.9 across, 0.95 from centre to edge, so its outer
        // 0.35 does not count as a hit.
        circle->radius(0.6f);
        circle->isTrigger(true);
        circle->categoryBits(FallingObject::kCategory);
        circle->maskBits(FallingObject::kMask);
        root.AddComponent<Enemy>();

        // The trail's round end sits on the rock's centre and points up, away from the fall.
        AddSprite(root, "Trail", "art/battle/meteor_trail_" + name, {1.425f, 4.75f}, "Default", 0,
                  {0.5f, 48.0f / 320.0f});
        auto* rock = AddSprite(root, "Rock", "art/battle/meteor_" + name, {1.9f, 1.9f}, "Default", 2);
        rock->gameObject().AddComponent<Spin>()->degreesPerSecond = look.spin;

        GameObject* sparksObj = GameObject::Create("Sparks", &root);
        auto* sparks = sparksObj->AddComponent<ParticleSystem>();
        sparks->sortingOrder = 1;
        sparks->main.startLifetime = {0.25f, 0.5f};
        sparks->main.startSpeed = {0.4f, 1.2f};
        sparks->main.startSize = {0.16f, 0.32f};
        sparks->main.startColor = ParticleColorRange(look.spark, Color::white());
        // World space leaves emitted sparks behind while the meteor falls; in local space they
        // would travel along with it.
        sparks->main.simulationSpace = ParticleSystemSimulationSpace::World;
        // 30 a second living at most 0.5 s makes about 15 alive at once, so the cap of 24 does not
        // cut the stream. Raise it along with the rate or the lifetime.
        sparks->main.maxParticles = 24;
        sparks->emission.rateOverTime = 30;
        sparks->shape.shapeType = ParticleSystemShapeType::Circle;
        sparks->shape.radius = 0.35f;
        sparks->colorOverLifetime.enabled = true;
        sparks->colorOverLifetime.color = ParticleGradient::Linear(Color::white(), Color(1, 1, 1, 0));
        sparks->sizeOverLifetime.enabled = true;
        sparks->sizeOverLifetime.size = ParticleCurve::Linear(1, 0.3f);
    });
}

// Shares the collision category and mask of the meteors, but the body is kinematic, so gravity
// does not pull the heart down.
void BuildHeart(GameObject& root) {
    root.tag("BuffHeart");
    auto* rb = root.AddComponent<Rigidbody2D>();
    rb->bodyType(RigidbodyType2D::Kinematic);
    auto* circle = root.AddComponent<CircleCollider2D>();
    circle->radius(0.5f);
    circle->isTrigger(true);
    circle->categoryBits(FallingObject::kCategory);
    circle->maskBits(FallingObject::kMask);
    root.AddComponent<BuffHeart>();
    AddSprite(root, "Heart", "art/battle/heart_pickup", {1.3f, 1.3f}, "Default", 3);

    GameObject* glitterObj = GameObject::Create("Glitter", &root);
    auto* glitter = glitterObj->AddComponent<ParticleSystem>();
    glitter->sortingOrder = 4;
    glitter->main.startLifetime = {0.5f, 0.9f};
    glitter->main.startSpeed = {0.2f, 0.6f};
    glitter->main.startSize = {0.06f, 0.14f};
    glitter->main.startColor = ParticleColorRange(Hex("#FF8FC7"), Color::white());
    glitter->main.maxParticles = 16;
    glitter->emission.rateOverTime = 10;
    glitter->shape.shapeType = ParticleSystemShapeType::Circle;
    glitter->shape.radius = 0.45f;
    glitter->shape.randomDirection = true;
    glitter->colorOverLifetime.enabled = true;
    glitter->colorOverLifetime.color = ParticleGradient::Linear(Color::white(), Color(1, 1, 1, 0));
}

void BuildSmoke(GameObject& root) {
    auto* puff = root.AddComponent<ParticleSystem>();
    puff->sortingLayerName = "Effects";
    puff->spriteFrames = {"art/battle/smoke_puff_0", "art/battle/smoke_puff_1", "art/battle/smoke_puff_2",
                          "art/battle/smoke_puff_3"};
    puff->main.duration = 0.1f;
    puff->main.loop = false;
    puff->main.startLifetime = {0.3f, 0.45f};
    puff->main.startSpeed = {0.4f, 1.1f};
    puff->main.startSize = {0.16f, 0.3f};
    puff->main.startRotation = {0, 360};
    puff->main.maxParticles = 12;
    // No steady stream: the puff comes from the burst alone. With looping off the system runs dry,
    // which lets the recycler below see that it has finished.
    puff->emission.rateOverTime = 0;
    puff->emission.bursts = {ParticleBurst{0, 7, 1, 0.01f, 1}};
    puff->shape.shapeType = ParticleSystemShapeType::Circle;
    puff->shape.radius = 0.1f;
    puff->sizeOverLifetime.enabled = true;
    puff->sizeOverLifetime.size = ParticleCurve::Linear(0.7f, 1.4f);
    auto* recycle = root.AddComponent<ParticleSystemAutoRecycle>();
    recycle->isAlive = [puff] { return puff->IsAlive(); };
}

// A haze in the seam colour along one side edge: two different skies meet behind it while the
// backdrop scrolls to the next section.
void AddEdgeHaze(GameObject& root, float side) {
    constexpr float kWidth = 0.5f;
    const Color seam = Hex("#12163A");
    GameObject* obj = GameObject::Create(side < 0 ? "HazeLeft" : "HazeRight", &root);
    // Sets the strip's outer edge flush with the section's edge and its middle level with the
    // backdrop's middle. On a 9:16 screen the map is 6.3875 wide, so x is 3.19375 - 0.25 = 2.94375
    // to either side.
    obj->transform().localPosition(
        {side * (MapWidth() / 2 - kWidth / 2), GroundY + MapHeight() * (0.5f - MapSurfaceFromBottom), 0});
    auto* haze = obj->AddComponent<ShapeRenderer>();
    haze->shape = ShapeType::RoundedBox;
    haze->size = {kWidth, MapHeight()};
    haze->fill = ShapeFill::HorizontalGradient;
    const Color solid{seam.r, seam.g, seam.b, 0.9f}, clear{seam.r, seam.g, seam.b, 0};
    haze->color = side < 0 ? solid : clear;
    haze->gradientColor = side < 0 ? clear : solid;
    haze->sortingLayerName = "Background";
    haze->sortingOrder = 1;
}

PrefabPtr MakeMap(int index, const char* art) {
    // The size is worked out when a section is built, so it follows the screen at that moment. art
    // is kept as a bare pointer and must outlive the template, as the string literals in Get() do.
    return std::make_shared<Prefab>("Map_" + std::to_string(index), [art](GameObject& root) {
        root.AddComponent<Map>();
        // Pinned at the walkable edge, so the ground stays put whatever the screen's shape.
        AddSprite(root, "Backdrop", std::string("art/battle/") + art, {MapWidth(), MapHeight()}, "Background",
                  0, {0.5f, MapSurfaceFromBottom})
            ->transform()
            .localPosition({0, GroundY, 0});
        AddEdgeHaze(root, -1);
        AddEdgeHaze(root, 1);
    });
}

} // namespace

const BattlePrefabs& BattlePrefabs::Get() {
    // Built on the first call and kept, so callers share the same template pointers; a fresh set
    // would not match pools already created for the old one.
    static const BattlePrefabs prefabs = [] {
        BattlePrefabs p;
        p.player = std::make_shared<Prefab>("Player", BuildPlayer);
        p.meteors = {MakeMeteor({"rocky", Hex("#FFB36B"), 70}), MakeMeteor({"icy", Hex("#9FE8FF"), -55}),
                     MakeMeteor({"fiery", Hex("#FFD23F"), 110})};
        p.heart = std::make_shared<Prefab>("BuffHeart", BuildHeart);
        p.smoke = std::make_shared<Prefab>("SmokePuff", BuildSmoke);
        p.maps = {MakeMap(0, "map_00_city_rooftops"), MakeMap(1, "map_01_aurora_forest"),
                  MakeMap(2, "map_02_desert_canyon"), MakeMap(3, "map_03_snowy_mountains"),
                  MakeMap(4, "map_04_alien_moon")};
        return p;
    }();
    return prefabs;
}
