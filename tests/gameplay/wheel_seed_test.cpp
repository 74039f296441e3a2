// A run with a seed repeats itself: the lucky wheel draws from the engine's seeded source.
#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/economy/LuckySpin.h"
#include "support/engine_fixture.h"

namespace {
std::vector<int> Draws(const EngineOptions& options) {
    Engine engine(options);
    auto* spin = GameObject::Create("wheel")->AddComponent<LuckySpin>();
    std::vector<int> slots;
    for (int i = 0; i < 40; ++i)
        slots.push_back(spin->GetRandomGift().index);
    return slots;
}
} // namespace

TEST(WheelSeed, TwoRunsWithOneSeedDrawTheSameSlots) {
    TempDir dir;
    EngineOptions o = TestEngineOptions(dir.path());
    o.hasSeed = true;
    o.seed = 11;
    const std::vector<int> first = Draws(o);
    EXPECT_EQ(Draws(o), first);
    o.seed = 12;
    EXPECT_NE(Draws(o), first) << "another seed, other draws";
}
