/*
 * Exercises the character state machine and the animation and scene helpers around it on a small
 * "Hero" object. The machine enters and exits states, the Character ticks the current one every
 * frame, and states and helpers report through the EventDispatcher, where Listen collects the
 * payloads by event number. The expected counts and times rest on frames of 1/60 second after a
 * first frame of no length, which the fixture consumes. Tests therefore need to count their steps
 * exactly.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "game/core/EventDispatcher.h"
#include "game/gameplay/fsm/AnimationStateMachine.h"
#include "game/gameplay/fsm/Animator.h"
#include "game/gameplay/fsm/Character.h"
#include "game/gameplay/fsm/JustRotate.h"
#include "game/gameplay/fsm/MessageAnimator.h"
#include "game/gameplay/fsm/MessageFSMUpdate.h"
#include "game/gameplay/fsm/ShapeTransform.h"
#include "game/gameplay/fsm/TimerFiniteState.h"
#include "game/gameplay/fsm/VictoryFiniteState.h"
#include "support/bus_recording.h"
#include "support/engine_fixture.h"

namespace {
// A character state that writes its calls into a shared journal.
class JournalState : public CharacterFinitState {
  public:
    // The journal is held by reference and has to outlive every call the state still receives.
    JournalState(Character* c, std::string name, std::vector<std::string>& journal)
        : CharacterFinitState(c), name_(std::move(name)), journal_(journal) {}
    // Lets a test act from inside HandleInput, for example to change state in the middle of a
    // frame.
    std::function<void()> onInput;
    // Writes the data between the brackets, as in "B.Enter(7)", and leaves them empty when there
    // is none.
    void Enter(const FiniteStateData& data) override {
        CharacterFinitState::Enter(data);
        journal_.push_back(name_ + ".Enter(" + (data ? std::to_string(*data) : "") + ")");
    }
    void Exit() override {
        CharacterFinitState::Exit();
        journal_.push_back(name_ + ".Exit");
    }
    void HandleInput() override {
        journal_.push_back(name_ + ".HandleInput");
        if (onInput) onInput();
    }
    void DoUpdate() override { journal_.push_back(name_ + ".DoUpdate"); }
    void DoFixedUpdate() override { journal_.push_back(name_ + ".DoFixedUpdate"); }

  private:
    std::string name_;
    std::vector<std::string>& journal_;
};

class FsmTest : public EngineFixture {
  protected:
    FsmTest() {
        hero = GameObject::Create("Hero");
        GameObject* model = GameObject::Create("Model", hero);
        // The Animator must exist before the Character is added, because the Character looks for
        // it at that moment and logs an exception when it finds none.
        animator = model->AddComponent<Animator>();
        character = hero->AddComponent<Character>();
        bus = EventDispatcher::Instance();
        engine().Step(); // the first frame lasts no time; every later one 1/60 s
    }
    // Records the payloads of one event number.
    template <EventID Id> std::vector<std::any>& Listen() {
        // A map keeps its elements in place as it grows, so the returned reference and the one in
        // the callback stay valid when further events are listened to.
        auto& list = posts[static_cast<int>(Id)];
        subscriptions.push_back(
            test_bus::SubscribeAs<Id>(*bus, [&list](const std::any& p) { list.push_back(p); }));
        return list;
    }

    GameObject* hero;
    Animator* animator;
    Character* character;
    EventDispatcher* bus;
    std::map<int, std::vector<std::any>> posts;
    // Declared after posts so that it is destroyed first, and no callback is left pointing at a
    // list that is gone.
    std::vector<Subscription> subscriptions;
};

TEST_F(FsmTest, ChangeStateExitsTheOldStateBeforeEnteringTheNew) {
    std::vector<std::string> journal;
    auto a = std::make_shared<JournalState>(character, "A", journal);
    auto b = std::make_shared<JournalState>(character, "B", journal);
    auto& entered = Listen<EventID::OnFSMStateEnter>();
    auto& left = Listen<EventID::OnFSMStateExit>();

    character->fsm->Initialize(a);
    character->fsm->ChangeState(b, 7);
    EXPECT_EQ(journal, std::vector<std::string>({"A.Enter()", "A.Exit", "B.Enter(7)"}));
    // Initialize posts an enter event like ChangeState does, but no exit event, as there is no old
    // state. That makes two entries here against one exit.
    ASSERT_EQ(entered.size(), 2u);
    // any_cast needs the exact type that was stored, a FiniteState pointer; asking for
    // JournalState* would throw.
    EXPECT_EQ(std::any_cast<FiniteState*>(entered[1]), b.get());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(std::any_cast<FiniteState*>(left[0]), a.get());
    EXPECT_EQ(character->fsm->CurrentState().get(), b.get());
    EXPECT_EQ(b->source.get(), hero);

    // The unit ticks the current state; one that switches on input hands this frame's update over.
    journal.clear();
    // The machine is reached through a weak pointer, so a state does not keep it alive. The lambda
    // captures by reference, so b holds no shared pointer to itself.
    b->onInput = [&] { b->finiteStateMachine.lock()->ChangeState(a); };
    engine().Step(); // 1/60 s: no physics step of 0.02 s is due yet
    // The new state gets this frame's DoUpdate but no HandleInput, which had already gone to B.
    EXPECT_EQ(journal, std::vector<std::string>({"B.HandleInput", "B.Exit", "A.Enter()", "A.DoUpdate"}));
    journal.clear();
    engine().Step();
    // Two frames add up to about 0.033 seconds, past the 0.02 of one physics step, so a single
    // DoFixedUpdate comes due and runs ahead of input.
    EXPECT_EQ(journal, std::vector<std::string>({"A.DoFixedUpdate", "A.HandleInput", "A.DoUpdate"}));

    character->fsm->Clear();
    // Emptied after Clear, so the check covers only the following frame, in which nothing may be
    // ticked.
    journal.clear();
    engine().Step();
    EXPECT_TRUE(journal.empty());
}

TEST_F(FsmTest, TimerReportsProgressThenRunsOnDoneOnce) {
    auto& progress = Listen<EventID::OnFSMStateUpdate>();
    auto timer = std::make_shared<TimerFiniteState>(character, 0.05f); // three frames of 1/60 s
    int done = 0;
    timer->OnDone = [&] { ++done; };
    character->fsm->ChangeState(timer);
    // Twice the frames the timer needs, to show that neither progress nor OnDone comes again after
    // the end.
    engine().StepFrames(6);

    ASSERT_EQ(progress.size(), 3u);
    // Progress is elapsed time over total, reported from 0: the third message has (2/60) / 0.05 =
    // 2/3. A value of 1 is never posted; OnDone stands for it.
    std::vector<float> expected = {0.0f, 1.0f / 3, 2.0f / 3};
    for (size_t i = 0; i < progress.size(); ++i) {
        auto m = std::any_cast<MessageFSMUpdate>(progress[i]);
        EXPECT_EQ(m.state, timer.get());
        EXPECT_NEAR(m.process, expected[i], 1e-3);
        EXPECT_NEAR(m.elapsed, i / 60.0f, 1e-4);
        EXPECT_EQ(m.total, 0.05f);
    }
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(timer->isTimeOut);

    // Entering again keeps the elapsed time: it is done at the next update, without progress.
    character->fsm->ChangeState(timer);
    EXPECT_FALSE(timer->isTimeOut);
    engine().Step();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(progress.size(), 3u);

    // No length at all: done at the first update.
    auto instant = std::make_shared<TimerFiniteState>(character, 0.0f);
    instant->OnDone = [&] { done += 10; };
    character->fsm->ChangeState(instant);
    engine().Step();
    // The 2 calls so far plus 10 from the instant timer. The larger step shows which callback ran.
    EXPECT_EQ(done, 12);
    EXPECT_EQ(progress.size(), 3u);
}

TEST_F(FsmTest, DelayCallKeepsOnlyTheLatestAndDiesWithDeactivation) {
    std::vector<std::string> calls;
    character->DelayCall(0.5f, [&] { calls.push_back("first"); });
    // Replaces the call above even though that one was due later; the second that follows is long
    // enough for both.
    character->DelayCall(0.25f, [&] { calls.push_back("second"); });
    engine().StepSeconds(1.0);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});

    character->DelayCall(0, [&] { calls.push_back("next frame"); });
    // A delay of zero still waits for the next frame and does not run inside DelayCall.
    EXPECT_EQ(calls.size(), 1u);
    engine().Step();
    EXPECT_EQ(calls.back(), "next frame");

    character->DelayCall(0.25f, [&] { calls.push_back("cancelled"); });
    // Deactivating drops the pending call, and activating again does not bring it back.
    hero->SetActive(false);
    hero->SetActive(true);
    engine().StepSeconds(1.0);
    EXPECT_EQ(calls.back(), "next frame");

    // A callback may schedule the next call.
    int chained = 0;
    // The function refers to itself and to chained by reference, so both must live until the chain
    // ends. The third call schedules nothing, which ends it after about 0.3 of the second stepped
    // below.
    std::function<void()> again = [&] {
        if (++chained < 3) character->DelayCall(0.1f, again);
    };
    character->DelayCall(0.1f, again);
    engine().StepSeconds(1.0);
    EXPECT_EQ(chained, 3);
}

TEST_F(FsmTest, CharacterNeedsAnAnimatorAndDrivesIt) {
    LogCapture log;
    GameObject* bare = GameObject::Create("Statue");
    bare->AddComponent<Character>();
    // Adding a Character without an Animator does not throw to the caller; the failure shows only
    // in the log.
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "Statue => Animator is not exist!!!"));
    // The Animator sits on the child "Model", so the search goes beyond the character's own
    // object.
    EXPECT_EQ(character->anim.get(), animator);

    auto& inits = Listen<EventID::OnInit>();
    character->Init();
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(std::any_cast<Character*>(inits[0]), character);

    int speed = IAnimator::StringToHash("Speed");
    // With the last argument true the value is set at once; without it the value is damped, as the
    // next call shows.
    character->SetAnimationFloat(speed, 1.0f, true);
    EXPECT_EQ(animator->GetFloat("Speed"), 1.0f);
    character->SetAnimationFloat(speed, 0.0f);
    EXPECT_EQ(animator->GetFloat("Speed"), 1.0f); // damped: moves over the next frames
    engine().StepFrames(3);
    // Loose bounds on purpose: after three frames the value must be on its way but not there yet,
    // whatever the exact curve.
    EXPECT_GT(animator->GetFloat("Speed"), 0.3f);
    EXPECT_LT(animator->GetFloat("Speed"), 0.9f);
    engine().StepSeconds(1.0);
    EXPECT_NEAR(animator->GetFloat("Speed"), 0.0f, 1e-3);

    character->SetAnimationBool(IAnimator::StringToHash("Run"), true);
    character->TriggerAnimation(IAnimator::StringToHash("Jump"));
    character->TriggerAnimation(IAnimator::StringToHash("Hit"));
    EXPECT_TRUE(animator->GetBool("Run"));
    // Takes several hashes at once, and both triggers must be cleared, not just the first.
    character->ResetTriggerAnimation({IAnimator::StringToHash("Jump"), IAnimator::StringToHash("Hit")});
    EXPECT_FALSE(animator->GetTrigger("Jump"));
    EXPECT_FALSE(animator->GetTrigger("Hit"));

    // The victory state picks one of twelve dances and fires the trigger; leaving clears it.
    auto victory = std::make_shared<VictoryFiniteState>(character);
    character->fsm->ChangeState(victory);
    EXPECT_TRUE(animator->GetTrigger("Victory"));
    // The dance is picked at random, so only the range 0 to 11 can be checked.
    EXPECT_GE(animator->GetInteger("VictoryType"), 0);
    EXPECT_LE(animator->GetInteger("VictoryType"), 11);
    // A null state is allowed: the old state still gets its Exit, which resets the trigger, and
    // nothing is entered.
    character->fsm->ChangeState(nullptr);
    EXPECT_FALSE(animator->GetTrigger("Victory"));
}

TEST_F(FsmTest, AnimationHookReportsEnterTriggerOnceAndExit) {
    auto& messages = Listen<EventID::OnAnimatorTrigger>();
    // Rebuilds the list on each call, because messages keeps growing between the checks.
    auto states = [&] {
        std::vector<AnimationState> out;
        for (auto& m : messages)
            out.push_back(std::any_cast<MessageAnimator>(m).state);
        return out;
    };
    // The hook is called by hand with chosen progress values, so the test needs no running
    // animation.
    AnimationStateMachine hook;
    hook.animID = AnimationID::GetSlap;
    hook.triggerAt = 0.5f;
    hook.OnStateEnter(*animator, {0.0f}, 0);
    hook.OnStateUpdate(*animator, {0.3f}, 0);
    EXPECT_EQ(states(), std::vector<AnimationState>{AnimationState::Enter});
    // Reaching triggerAt exactly is enough: 0.3 stays below 0.5, while 0.5 fires. The later 0.9
    // must not fire a second time.
    hook.OnStateUpdate(*animator, {0.5f}, 0);
    hook.OnStateUpdate(*animator, {0.9f}, 0);
    hook.OnStateExit(*animator, {1.0f}, 0);
    EXPECT_EQ(states(), std::vector<AnimationState>(
                            {AnimationState::Enter, AnimationState::Trigger, AnimationState::Exit}));
    auto first = std::any_cast<MessageAnimator>(messages[0]);
    EXPECT_EQ(first.animId, AnimationID::GetSlap);
    // The source is the object that carries the Animator, here "Model", and not the hero.
    EXPECT_EQ(first.source.get(), &animator->gameObject());

    // Triggering at the start fires on entry, and not again while the state plays.
    messages.clear();
    hook.triggerAt = 0;
    // Entering re-arms the trigger that was spent in the first pass.
    hook.OnStateEnter(*animator, {0.0f}, 0);
    hook.OnStateUpdate(*animator, {0.7f}, 0);
    EXPECT_EQ(states(), std::vector<AnimationState>({AnimationState::Enter, AnimationState::Trigger}));
}

TEST_F(FsmTest, SceneHelpersRotateAndLayOut) {
    auto* spinner = GameObject::Create("Spinner")->AddComponent<JustRotate>();
    engine().StepSeconds(1.0);
    // The default turn is 55 degrees a second in the negative direction, which reads as 305
    // because Euler angles are reported from 0 to 360.
    EXPECT_NEAR(spinner->transform().eulerAngles().z, 360 - 55, 0.5);

    auto* shape = GameObject::Create("Shape")->AddComponent<ShapeTransform>();
    for (int i = 0; i < 3; ++i) {
        GameObject* marker = GameObject::Create("P" + std::to_string(i), &shape->gameObject());
        // Puts the markers at (1, 0, 0), (2, 2, 0) and (3, 4, 0), so each index has a position of
        // its own.
        marker->transform().localPosition(Vector3(i + 1.0f, 2.0f * i, 0));
        shape->posList.push_back(&marker->transform());
    }
    Transform* a = &GameObject::Create("A")->transform();
    Transform* b = &GameObject::Create("B")->transform();
    // Two objects for three markers: each takes the position with its own index, and the third
    // marker stays unused. The shape returns itself, so calls can be chained.
    EXPECT_EQ(shape->SetChildPos({a, b}), shape);
    // Counts the markers, not the objects placed on them.
    EXPECT_EQ(shape->totalPos(), 3);
    EXPECT_EQ(a->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(b->localPosition(), Vector3(2, 2, 0));
}
} // namespace
