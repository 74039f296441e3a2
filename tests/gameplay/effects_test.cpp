// The small scene effects: smoke puffs from their pool, the camera shake, the scrolling texture.
#include <cmath>

#include "engine/time/Time.h"
#include "engine/world/TiledRenderer.h"
#include "game/gameplay/BackgroundLoop.h"
#include "game/gameplay/CameraShaker.h"
#include "gameplay/battle_world.h"

namespace {

// Checks three independent scene effects by stepping the engine and reading transforms, pool
// counts and texture offsets. The smoke and background tests assign fields on an inactive object
// first, since activation is when the components read them.
class EffectsTest : public EngineFixture {};

TEST_F(EffectsTest, SmokeComesFromAPoolOfTenUnderTheManager) {
    auto smoke = std::make_shared<Prefab>(
        "Smoke", [](GameObject& root) { root.AddComponent<AutoRecycle>()->ScheduledOffTime = 0.3f; });
    GameObject* obj = GameObject::Create("Effects");
    obj->SetActive(false);
    auto* effects = obj->AddComponent<EffectManager>();
    effects->smoke = smoke;
    obj->SetActive(true);
    // No step has run yet, so the ten puffs were made during activation.
    EXPECT_EQ(ObjectPool::CountPooled(smoke), 10);

    effects->ShowSmoke({1.5f, -0.5f, 0});
    ASSERT_EQ(ObjectPool::CountSpawned(smoke), 1);
    GameObject* puff = ObjectPool::GetSpawned(smoke)[0];
    EXPECT_EQ(puff->transform().parent(), &obj->transform());
    EXPECT_FLOAT_EQ(puff->transform().localScale().x, 2);
    EXPECT_FLOAT_EQ(puff->transform().position().x, 1.5f);
    EXPECT_FLOAT_EQ(puff->transform().position().y, -0.5f);
    // Longer than the puff's 0.3 seconds, so it is back in the pool and the count is ten again.
    engine().StepSeconds(0.5);
    EXPECT_EQ(ObjectPool::CountPooled(smoke), 10);
}

TEST_F(EffectsTest, ShakeStaysWithinItsStrengthAndSettlesBack) {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().localPosition({0, 3, -10});
    cam->AddComponent<CameraShaker>();
    engine().Step();
    CameraShaker::Shake(0.3f, 0.5f);
    bool moved = false;
    // At 60 steps per second, for example, 15 steps take 0.25 seconds and stay within the
    // 0.3-second shake; the 0.2 seconds afterwards pass its end.
    for (int i = 0; i < 15; ++i) {
        engine().Step();
        Vector3 d = cam->transform().localPosition() - Vector3{0, 3, -10};
        EXPECT_LE(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 0.5f + 1e-5f);
        // Guards against a camera that never moves, which would pass the distance check.
        moved |= d.x != 0 || d.y != 0;
    }
    EXPECT_TRUE(moved);
    engine().StepSeconds(0.2);
    Vector3 p = cam->transform().localPosition();
    // Compared exactly, because the rest position is put back and not merely approached.
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 3);
    EXPECT_EQ(p.z, -10);
}

TEST_F(EffectsTest, BackgroundScrollsWithGameTimeAndRestoresOnDisable) {
    GameObject* obj = GameObject::Create("Stars");
    obj->SetActive(false);
    auto* tiles = obj->AddComponent<TiledRenderer>();
    tiles->mainTextureOffset = {0.25f, 0};
    auto* loop = obj->AddComponent<BackgroundLoop>();
    loop->scrollYSpeed = 0.5f;
    obj->SetActive(true);
    engine().StepSeconds(2);
    // Uses the engine's clock, not the 2 seconds asked for; the offset is then about 1.0.
    EXPECT_NEAR(tiles->mainTextureOffset.y, Time::time() * 0.5, 1e-4);
    // Scrolling sets x to 0 although the scene had 0.25; disabling brings back both values.
    EXPECT_EQ(tiles->mainTextureOffset.x, 0);
    obj->SetActive(false);
    EXPECT_EQ(tiles->mainTextureOffset.x, 0.25f);
    EXPECT_EQ(tiles->mainTextureOffset.y, 0);
}

} // namespace
