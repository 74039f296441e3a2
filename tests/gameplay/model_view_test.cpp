// The character's animations and skins from the requests on the bus.
#include <string>

#include "gameplay/battle_world.h"

namespace {

// The tree is assembled under an inactive root, and playerController is assigned before
// activation, so the view already has its player when the root becomes active and the first frame
// runs.
class ModelViewTest : public EngineFixture {
  protected:
    void SetUp() override {
        GameObject* root = GameObject::Create("Player");
        root->SetActive(false);
        pc = root->AddComponent<PlayerController>();
        GameObject* model = GameObject::Create("Model", root);
        skeleton = model->AddComponent<SkeletonAnimation>("skeleton/character");
        view = model->AddComponent<ModelView>();
        view->playerController = pc;
        root->SetActive(true);
        engine().Step();
    }
    // The handlers run inside PostEvent: the tests read the skeleton and StateNow straight after a
    // request, with no engine step between.
    void Request(const std::string& anim) {
        EventDispatcher::Instance()->PostEvent<EventID::OnSetAnimPlayer>(anim);
    }

    PlayerController* pc = nullptr;
    SkeletonAnimation* skeleton = nullptr;
    ModelView* view = nullptr;
};

// The rows run in order on one view, so each depends on the flip left by the row before: run sets
// it and dance keeps it, idle clears it and wait keeps that, then run sets it again for die.
// Reordering rows changes the expected values.
TEST_F(ModelViewTest, RequestsPickAnimationLoopAndFlip) {
    struct Case {
        const char* request;
        const char* animation;
        bool loops;
        bool flip; // expected flip afterwards
    };
    // Die, wait and dance leave the flip as the previous request set it.
    const std::vector<Case> cases{
        {"RunAnim", "run_tarvin", true, true}, {"Dance", "dance_1", true, true},
        {"IdleAnim", "idle", true, false},     {"WaitAnim", "wait", false, false},
        {"RunAnim", "run_tarvin", true, true}, {"DieAnim", "die", false, true},
    };
    EXPECT_EQ(skeleton->skinName(), "B0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Request(c.request);
        EXPECT_EQ(view->StateNow, c.request);
        EXPECT_EQ(skeleton->CurrentAnimationName(0), c.animation);
        EXPECT_EQ(skeleton->state().IsLooping(0), c.loops);
        EXPECT_EQ(skeleton->flipX, c.flip);
    }
    // A name outside the table is ignored, so both the state and the animation stay those of the
    // last row, DieAnim.
    Request("Jump");
    EXPECT_EQ(view->StateNow, "DieAnim");
    EXPECT_EQ(skeleton->CurrentAnimationName(0), "die");
}

TEST_F(ModelViewTest, RepeatedRequestDoesNotRestart) {
    Request("RunAnim");
    engine().StepSeconds(0.3);
    const float t = skeleton->state().TrackTime(0);
    // The track must have moved on noticeably, or a restart to zero could not be told from no
    // restart below.
    ASSERT_GT(t, 0.2f);
    for (int i = 0; i < 10; ++i)
        Request("RunAnim");
    EXPECT_GE(skeleton->state().TrackTime(0), t);
}

TEST_F(ModelViewTest, DeathBlocksIdleAndRunUntilRestart) {
    Request("RunAnim");
    // The flag goes up before the requests, and DieAnim is still accepted while it is set; only
    // idle and run are refused.
    pc->isDead = true;
    Request("DieAnim");
    Request("IdleAnim");
    Request("RunAnim");
    EXPECT_EQ(skeleton->CurrentAnimationName(0), "die");
    EXPECT_EQ(view->StateNow, "DieAnim");

    // The test never resets isDead itself, so idle being accepted again has to come from the
    // restart event.
    EventDispatcher::Instance()->PostEvent<EventID::OnRestartGame>();
    Request("IdleAnim");
    EXPECT_EQ(skeleton->CurrentAnimationName(0), "idle");
}

TEST_F(ModelViewTest, LevelSelectsItsSkin) {
    // The number is appended to the letter: 2 gives "B2", 4 gives "B4".
    EventDispatcher::Instance()->PostEvent<EventID::OnChangeSkin>(2);
    EXPECT_EQ(skeleton->skinName(), "B2");
    EventDispatcher::Instance()->PostEvent<EventID::OnChangeSkin>(4);
    EXPECT_EQ(skeleton->skinName(), "B4");
}

} // namespace
