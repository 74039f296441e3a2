// The UI root record: the newest one wins, and it runs routines for code that is not a component.
#include "engine/routine/Wait.h"
#include "game/ui/anim/UIAnimManager.h"
#include "support/engine_fixture.h"

namespace {
// Checks that the most recently added UIAnimManager becomes the shared instance, that the earlier
// root object is removed, and that StartDoRoutine runs a routine only while an instance exists.
class UIAnimManagerTest : public EngineFixture {};

// Counts once on starting and once more for each frame it is resumed. It has no end of its own, so
// the counter must stay valid while the engine steps it.
Routine CountFrames(int* frames) {
    for (;;) {
        ++*frames;
        co_await Wait::NextFrame();
    }
}

TEST_F(UIAnimManagerTest, TheNewestRootReplacesTheOldOneAndRunsRoutines) {
    int frames = 0;
    UIAnimManager::StartDoRoutine(CountFrames(&frames));
    engine().StepFrames(3);
    EXPECT_EQ(frames, 0) << "nothing runs without an instance";

    GameObject* first = GameObject::CreateUI("UIRoot");
    first->AddComponent<UIAnimManager>();
    GameObject* second = GameObject::CreateUI("UIRoot2");
    auto* newest = second->AddComponent<UIAnimManager>();
    engine().Step();
    EXPECT_EQ(UIAnimManager::instance.get(), newest);
    EXPECT_EQ(UIAnimManager::RootRectTransform.get(), second->rectTransform());
    EXPECT_EQ(UIAnimManager::RootTransform.get(), &second->transform());
    EXPECT_FALSE(GameObject::Find("UIRoot"));

    UIAnimManager::StartDoRoutine(CountFrames(&frames));
    engine().StepFrames(3);
    // One count at the start and one for each of three frames make 1 + 3 = 4.
    EXPECT_EQ(frames, 4);
}
} // namespace
