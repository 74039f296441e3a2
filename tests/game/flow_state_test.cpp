/*
 * Pins down the rules of GameStateManager: how a request moves the current and last state, which
 * data it stores, and who is told in what order. Requests are static calls carrying a number made
 * by Tag, and a Recorder notes the two states and that number for each notification. The fixture
 * supplies the one manager that requests need to take effect. The later tests cover repeated,
 * forced and nested requests, a subscriber that throws, a destroyed manager and the busy flag.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "game/core/GameStateManager.h"
#include "support/engine_fixture.h"

namespace {
struct Seen {
    GameState current;
    GameState last;
    int data; // -1 for none
    bool operator==(const Seen&) const = default;
};

// Requests are told apart by the stage index of the record they carry.
GameStateData Tag(int n) {
    return MessageGSReady{n, 0};
}
// Since -1 stands for "no data", tags used in the tests must not be negative.
int DataOf(const GameStateData& data) {
    return data ? data->stageIndex : -1;
}

// Records what one subscriber is told; unsubscribes when it goes out of scope, since the event
// is class-wide and outlives the test.
class Recorder {
  public:
    // The extra callback runs after the entry is written, so a nested request or an exception from
    // it never hides the notification that caused it. The subscription captures this, so a
    // Recorder has to stay where it was built.
    explicit Recorder(std::function<void(GameState, GameState, const GameStateData&)> also = {})
        : also_(std::move(also)) {
        subscription_ = GameStateManager::OnStateChanged.Subscribe(
            StateDelegate(this, [this](GameState current, GameState last, const GameStateData& data) {
                seen.push_back({current, last, DataOf(data)});
                if (also_) also_(current, last, data);
            }));
    }
    std::vector<Seen> seen;

  private:
    std::function<void(GameState, GameState, const GameStateData&)> also_;
    // Declared last and therefore destroyed first: the subscription ends before also_ and seen,
    // which its callback uses, are gone.
    Subscription subscription_;
};

class GameStateTest : public EngineFixture {
  protected:
    GameStateTest() {
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        // The flag is static, so a value left by another test is cleared here.
        GameStateManager::isBusy(false);
    }
};

TEST_F(GameStateTest, EveryOperationSetsItsState) {
    using Op = void (*)(const GameStateData&);
    struct Case {
        Op op;
        GameState state;
    };
    // Each row differs from the one before it, or it would notify nobody. Operation and state
    // names mostly match, but LuckyWheel leads to LuckySpin.
    const std::vector<Case> cases = {
        {&GameStateManager::LoadMain, GameState::LoadMain},
        {&GameStateManager::Login, GameState::Login},
        {&GameStateManager::LoadGame, GameState::LoadGame},
        {&GameStateManager::Init, GameState::Init},
        {&GameStateManager::Ready, GameState::Ready},
        {&GameStateManager::Play, GameState::Play},
        {&GameStateManager::Pause, GameState::Pause},
        {&GameStateManager::RebornContinue, GameState::RebornContinue},
        {&GameStateManager::RebornCheckPoint, GameState::RebornCheckPoint},
        {&GameStateManager::WaitGameOver, GameState::WaitGameOver},
        {&GameStateManager::GameOver, GameState::GameOver},
        {&GameStateManager::WaitComplete, GameState::WaitComplete},
        {&GameStateManager::Complete, GameState::Complete},
        {&GameStateManager::Restart, GameState::Restart},
        {&GameStateManager::Next, GameState::Next},
        {&GameStateManager::InShop, GameState::InShop},
        {&GameStateManager::LuckyWheel, GameState::LuckySpin},
        {&GameStateManager::None, GameState::None},
    };
    Recorder rec;
    GameStateManager::Idle(Tag(7));
    GameState previous = GameState::Idle;
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].op(Tag(static_cast<int>(i)));
        EXPECT_EQ(GameStateManager::CurrentState(), cases[i].state) << i;
        EXPECT_EQ(GameStateManager::LastState(), previous) << i;
        // The Idle request before the loop has already left one entry, so row 0 brings the count
        // to 2.
        ASSERT_EQ(rec.seen.size(), i + 2);
        EXPECT_EQ(rec.seen.back(), (Seen{cases[i].state, previous, static_cast<int>(i)})) << i;
        EXPECT_EQ(DataOf(GameStateManager::stateChangedData), static_cast<int>(i));
        previous = cases[i].state;
    }
    // Fixes the numeric value too: inserting a state ahead of LuckySpin would break this check.
    EXPECT_EQ(static_cast<int>(GameState::LuckySpin), 18);
}

TEST_F(GameStateTest, RequestingTheCurrentStateOnlyMovesLastState) {
    GameStateManager::Init();
    GameStateManager::Play();
    Recorder rec;
    // A repeat still has side effects. The last state goes from Init to Play and the stored data
    // becomes 3, though no subscriber hears of it.
    GameStateManager::Play(Tag(3));
    EXPECT_TRUE(rec.seen.empty());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_EQ(GameStateManager::LastState(), GameState::Play);
    EXPECT_EQ(DataOf(GameStateManager::stateChangedData), 3);
}

TEST_F(GameStateTest, ForcedIdleRunsTheIdleReactionsAgain) {
    GameStateManager::Idle(Tag(1));
    Recorder rec;
    // Silent, but it replaces the stored data, which is why the None step below carries 2 and not
    // 1.
    GameStateManager::Idle(Tag(2));
    EXPECT_TRUE(rec.seen.empty());

    // The flag makes the request pass through None, so Idle counts as a change again and
    // subscribers get two notifications.
    GameStateManager::Idle(Tag(3), true);
    // The None step carries the previous request's data.
    std::vector<Seen> expected = {{GameState::None, GameState::Idle, 2},
                                  {GameState::Idle, GameState::None, 3}};
    EXPECT_EQ(rec.seen, expected);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    EXPECT_EQ(GameStateManager::LastState(), GameState::None);
}

// Subscribers are told in the order they subscribed. Ready reaches first and starter, and
// starter's Play then runs a full round of its own before the outer round gets to after.
TEST_F(GameStateTest, NestedRequestIsToldToEveryoneBeforeTheOuterOneGoesOn) {
    GameStateManager::Init(Tag(1));
    Recorder first;
    Recorder starter([](GameState current, GameState, const GameStateData&) {
        if (current == GameState::Ready) GameStateManager::Play(Tag(9));
    });
    Recorder after;

    GameStateManager::Ready(Tag(5));

    const Seen ready{GameState::Ready, GameState::Init, 5};
    const Seen play{GameState::Play, GameState::Ready, 9};
    EXPECT_EQ(first.seen, (std::vector<Seen>{ready, play}));
    EXPECT_EQ(starter.seen, (std::vector<Seen>{ready, play}));
    // The last subscriber hears Play first and Ready second, with Ready's own last state and data
    // intact. The latest notification is thus not always the current state; CurrentState() has to
    // be asked for that.
    EXPECT_EQ(after.seen, (std::vector<Seen>{play, ready}));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_EQ(GameStateManager::LastState(), GameState::Ready);
}

// The state is set before subscribers are told, so it remains Pause although the exception cuts
// the round short and reaches the caller.
TEST_F(GameStateTest, FailingSubscriberStopsTheNotificationAndReachesTheRequester) {
    Recorder before;
    Recorder thrower(
        [](GameState, GameState, const GameStateData&) { throw std::runtime_error("subscriber broke"); });
    Recorder after;
    EXPECT_THROW(GameStateManager::Pause(), std::runtime_error);
    EXPECT_EQ(before.seen.size(), 1u);
    EXPECT_TRUE(after.seen.empty());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause);
}

TEST_F(GameStateTest, WithoutAnInstanceRequestsAreLost) {
    // Puts a state other than None in place, so that the None read after the destruction cannot be
    // a leftover.
    GameStateManager::Play();
    Destroy(&GameStateManager::instance->gameObject());
    engine().Step();

    // Subscribing works without a manager because the event is static, and the same subscription
    // later hears the second manager.
    Recorder rec;
    GameStateManager::Pause(Tag(4));
    EXPECT_TRUE(rec.seen.empty());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
    // Unlike CurrentState(), which falls back to None, this one throws without a manager, so
    // callers must know that one exists.
    EXPECT_THROW(GameStateManager::LastState(), std::logic_error);
    EXPECT_EQ(DataOf(GameStateManager::stateChangedData), 4); // stored before the instance is looked for

    // A manager created later starts from None and takes the requests again.
    GameObject::Create("Second")->AddComponent<GameStateManager>();
    GameStateManager::Pause();
    EXPECT_EQ(rec.seen, (std::vector<Seen>{{GameState::Pause, GameState::None, -1}}));
}

// Only the end of the application pause clears the flag; regaining focus while still paused does
// not. Each signal is followed by a frame before the flag is read.
TEST_F(GameStateTest, BusyFollowsTheApplicationGoingToTheBackground) {
    engine().Step();
    engine().SendApplicationPause(true);
    engine().Step();
    EXPECT_TRUE(GameStateManager::isBusy());
    engine().SendApplicationFocus(true);
    engine().Step();
    EXPECT_TRUE(GameStateManager::isBusy());
    engine().SendApplicationPause(false);
    engine().Step();
    EXPECT_FALSE(GameStateManager::isBusy());
}
} // namespace
