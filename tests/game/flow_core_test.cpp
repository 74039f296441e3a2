/*
 * Follows a state request from a static call on GameStateManager to the operation it triggers in a
 * GameManagerBase subclass and in GameCoreManager. The fixture puts the state manager on one
 * "Managers" object, and tests add a recorder, the core or both beside it. A manager subscribes on
 * its first frame, so a test steps the engine once before the requests it wants handled. After
 * that a request takes effect within the call, and the recorded operations, log lines, time scale
 * and current state can be read straight away; only the wait before completion needs more frames.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/flow/GameCoreManager.h"
#include "game/ui/TouchPanelEvents.h"
#include "support/engine_fixture.h"

namespace {
// Writes down which operation each state change reached; can be told to fail in one of them.
class RecordingManager : public GameManagerBase<RecordingManager> {
  public:
    std::vector<std::string> calls;
    std::string failIn;

  protected:
    // Records before throwing, so an operation told to fail still shows up in calls. The
    // comparison is by text: failIn must be spelled exactly like the name the override passes.
    void Note(const char* op) {
        calls.push_back(op);
        if (failIn == op) throw std::runtime_error("operation broke");
    }
    void IdleGame(const GameStateData&) override { Note("IdleGame"); }
    void LoadGame(const GameStateData&) override { Note("LoadGame"); }
    void InitGame(const GameStateData&) override { Note("InitGame"); }
    void PlayGame(const GameStateData&) override { Note("PlayGame"); }
    void PauseGame(const GameStateData&) override { Note("PauseGame"); }
    void ResumeGame(const GameStateData&) override { Note("ResumeGame"); }
    void RestartGame(const GameStateData&) override { Note("RestartGame"); }
    void NextGame(const GameStateData&) override { Note("NextGame"); }
    void WaitingGameOver(const GameStateData&) override { Note("WaitingGameOver"); }
    void WaitingGameComplete(const GameStateData&) override { Note("WaitingGameComplete"); }
    void GameOver(const GameStateData&) override { Note("GameOver"); }
    void CompleteGame(const GameStateData&) override { Note("CompleteGame"); }
    void ReadyGame(const GameStateData&) override { Note("ReadyGame"); }
    void GoToShop(const GameStateData&) override { Note("GoToShop"); }
    void LuckyWheel(const GameStateData&) override { Note("LuckyWheel"); }
};

class ManagerTest : public EngineFixture {
  protected:
    // The state manager has to be there before any request is made. The time scale is static and
    // tests below change it, so each one starts again from 1.
    ManagerTest() {
        GameObject* root = GameObject::Create("Managers");
        root->AddComponent<GameStateManager>();
        Time::timeScale(1);
    }
    GameCoreManager* AddCore() { return GameObject::Find("Managers")->AddComponent<GameCoreManager>(); }
    RecordingManager* AddRecorder() { return GameObject::Find("Managers")->AddComponent<RecordingManager>(); }
};

TEST_F(ManagerTest, EachStateReachesItsOperationFromTheFirstFrameOn) {
    // Both settings start at values other than the expected ones, so the checks prove that adding
    // the manager changed them: 1 becomes 0 and 30 becomes 60, with no frame run in between.
    Application::vSyncCount(1);
    Application::targetFrameRate(30);
    RecordingManager* rec = AddRecorder();
    EXPECT_EQ(RecordingManager::instance.get(), rec);
    EXPECT_EQ(Application::vSyncCount(), 0);
    EXPECT_EQ(Application::targetFrameRate(), 60);

    GameStateManager::Init();
    EXPECT_TRUE(rec->calls.empty()); // subscribed on its first frame
    engine().Step();

    struct Case {
        void (*request)(const GameStateData&);
        const char* op; // nullptr: no operation
    };
    // The order of rows matters. Play gives PlayGame after Ready but ResumeGame after Pause, and
    // no row may ask for the state the row before it left, because such a request notifies nobody.
    // The closing LoadGame shows that the manager still listens after None.
    const std::vector<Case> cases = {
        {&GameStateManager::LoadMain, nullptr}, // the default does nothing
        {&GameStateManager::Login, nullptr},
        {&GameStateManager::LoadGame, "LoadGame"},
        {&GameStateManager::Init, "InitGame"},
        {&GameStateManager::Ready, "ReadyGame"},
        {&GameStateManager::Play, "PlayGame"},
        {&GameStateManager::Pause, "PauseGame"},
        {&GameStateManager::Play, "ResumeGame"},
        {&GameStateManager::Restart, "RestartGame"},
        {&GameStateManager::Next, "NextGame"},
        {&GameStateManager::WaitGameOver, "WaitingGameOver"},
        {&GameStateManager::GameOver, "GameOver"},
        {&GameStateManager::WaitComplete, "WaitingGameComplete"},
        {&GameStateManager::Complete, "CompleteGame"},
        {&GameStateManager::RebornContinue, nullptr},
        {&GameStateManager::RebornCheckPoint, nullptr},
        {&GameStateManager::InShop, "GoToShop"},
        {&GameStateManager::LuckyWheel, "LuckyWheel"},
        {&GameStateManager::None, nullptr},
        {&GameStateManager::LoadGame, "LoadGame"},
    };
    for (const Case& c : cases) {
        rec->calls.clear();
        c.request({});
        std::vector<std::string> expected;
        // A row without an operation leaves the list empty, so the comparison also fails if an
        // unexpected operation runs.
        if (c.op) expected.push_back(c.op);
        EXPECT_EQ(rec->calls, expected) << (c.op ? c.op : "(none)");
    }
    rec->calls.clear();
    GameStateManager::Idle();
    EXPECT_EQ(rec->calls, std::vector<std::string>{"IdleGame"});
}

// An exception thrown in one manager's operation must reach neither the requester nor the other
// subscribers.
TEST_F(ManagerTest, FailureInOneManagerStaysThere) {
    RecordingManager* rec = AddRecorder();
    GameCoreManager* core = AddCore();
    std::vector<GameState> later;
    // The callback refers to the local vector while the event is static, so the same delegate has
    // to be removed before the test returns.
    StateDelegate listener(
        &later, [&later](GameState current, GameState, const GameStateData&) { later.push_back(current); });
    // Lets both managers subscribe first; the plain listener joins behind them and would miss the
    // change if the failure ended the notification.
    engine().Step();
    GameStateManager::OnStateChanged.Add(listener);

    rec->failIn = "PauseGame";
    GameStateManager::Play();
    LogCapture log;
    EXPECT_NO_THROW(GameStateManager::Pause());
    EXPECT_EQ(Time::timeScale(), 0.0f); // the core still paused the game
    EXPECT_EQ(later, std::vector<GameState>({GameState::Play, GameState::Pause}));
    EXPECT_EQ(log.CountLevel(LogLevel::Exception), 0);

    // A destroyed manager is not called any more.
    Destroy(core);
    // Gives the destruction a frame to finish before the next request.
    engine().Step();
    GameStateManager::Idle();
    // A core that still listened would set the scale back to 1 on leaving Pause for Idle, so the
    // remaining 0 shows that it no longer reacts.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    GameStateManager::OnStateChanged.Remove(listener);
}

// Covers what the core does to the time scale when play starts, pauses, resumes or is abandoned
// from a pause. The log counts add up over the whole test.
TEST_F(ManagerTest, CoreFreezesAndRestoresGameTime) {
    AddCore();
    engine().Step();
    LogCapture log;

    GameStateManager::Init();
    // A scale other than 1 tells "restored to the value before the pause" apart from "reset to
    // normal".
    Time::timeScale(0.5f);
    GameStateManager::Play(); // not a resume: the scale stays
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(log.Count("Game Core goto PlayGame"), 1);

    GameStateManager::Pause();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    GameStateManager::Play();
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(log.Count("Game Core goto ResumeGame"), 1);
    // Still 1 from the first Play: resuming logs its own line and does not run the PlayGame branch
    // as well.
    EXPECT_EQ(log.Count("Game Core goto PlayGame"), 1);

    GameStateManager::Pause();
    GameStateManager::Idle(); // leaving from the pause screen
    // Idle resets to normal speed and does not bring back the 0.5 that was in force when the pause
    // began.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(log.Contains("Game Core goto IdleGame"));
}

TEST_F(ManagerTest, CoreStartsPlayAsSoonAsTheGameIsReady) {
    AddCore();
    // Ready before the core's first frame: only a touch on the play area starts play then.
    GameStateManager::Ready();
    // The core was not subscribed when Ready was requested, so this frame leaves the state at
    // Ready and the touch below has something to start.
    engine().Step();
    TouchPanelEvents::OnPointerDownHandle.Invoke(Vector3(10, 20, 0));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    GameStateManager::Pause();
    // The same touch during a pause must not resume the game.
    TouchPanelEvents::OnPointerDownHandle.Invoke(Vector3(10, 20, 0));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause);

    LogCapture log;
    // Leaves the paused state, so that the log holds a full Init, Ready, Play sequence.
    GameStateManager::Init();
    GameStateManager::Ready(MessageGSReady{3, 0});
    // The core answers Ready by requesting Play inside the same call, so no step is needed and
    // Ready is already the last state.
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_EQ(GameStateManager::LastState(), GameState::Ready);
    ASSERT_TRUE(GameStateManager::stateChangedData.has_value());
    // Every request replaces the stored data, so finding stage 3 after the nested Play means the
    // core passed the Ready record on.
    EXPECT_EQ(GameStateManager::stateChangedData->stageIndex, 3);
    std::vector<std::string> lines;
    for (const auto& l : log.Lines())
        lines.push_back(l.text);
    // Comparing the whole list also catches extra lines and a wrong order.
    EXPECT_EQ(lines, std::vector<std::string>(
                         {"Game Core goto InitGame", "Game Core goto ReadyGame", "Game Core goto PlayGame"}));
}

TEST_F(ManagerTest, CoreLogsEveryPhase) {
    AddCore();
    engine().Step();
    const std::vector<std::pair<void (*)(const GameStateData&), const char*>> cases = {
        {&GameStateManager::Restart, "Game Core goto RestartGame"},
        {&GameStateManager::Next, "Game Core goto NextGame"},
        {&GameStateManager::WaitGameOver, "Game Core goto WaitingGameOver"},
        {&GameStateManager::GameOver, "Game Core goto GameOver"},
        {&GameStateManager::Complete, "Game Core goto CompleteGame"},
        {&GameStateManager::RebornContinue, "Game Core goto RebornContinueGame"},
        {&GameStateManager::RebornCheckPoint, "Game Core goto RebornCheckPointGame"},
    };
    for (const auto& [request, line] : cases) {
        // A fresh capture for each row limits the count to the lines of a single request.
        LogCapture log;
        request({});
        EXPECT_EQ(log.Count(line), 1) << line;
    }
    // These states have no line in the core, and the capture must stay empty altogether, not just
    // free of "Game Core" lines.
    LogCapture quiet;
    GameStateManager::LoadGame();
    GameStateManager::InShop();
    GameStateManager::LuckyWheel();
    GameStateManager::LoadMain();
    GameStateManager::Login();
    EXPECT_TRUE(quiet.Lines().empty());
}

TEST_F(ManagerTest, WaitCompleteBecomesCompleteAfterTwoSecondsOfGameTime) {
    GameCoreManager* core = AddCore();
    engine().Step();
    enum class Interrupt { None, OtherState, Freeze, WaitAgain, Cancel };
    for (Interrupt interrupt : {Interrupt::None, Interrupt::OtherState, Interrupt::Freeze,
                                Interrupt::WaitAgain, Interrupt::Cancel}) {
        SCOPED_TRACE(static_cast<int>(interrupt));
        Time::timeScale(1);
        // Moves away from the state the previous round ended in, so that WaitComplete is a real
        // change and starts a new wait.
        GameStateManager::Play();
        GameStateManager::WaitComplete();
        engine().StepSeconds(1.0);
        GameState expected = GameState::Complete;
        double left = 1.0;
        switch (interrupt) {
        case Interrupt::None:
            break;
        // The pending wait must not turn GameOver into Complete when its two seconds are up.
        case Interrupt::OtherState:
            GameStateManager::GameOver();
            expected = GameState::GameOver;
            break;
        case Interrupt::Freeze:
            Time::timeScale(0);
            // Longer than the whole wait, so a delay counted in real time would have run out here.
            // With game time stopped, one second is still left.
            engine().StepFrames(180); // three seconds of frames with game time stopped
            Time::timeScale(1);
            break;
        case Interrupt::WaitAgain: // the wait starts over
            // Play has to come in between, since asking for WaitComplete twice in a row notifies
            // nobody. Had the first wait survived, it would end one second from here, well before
            // the check at 1.9.
            GameStateManager::Play();
            GameStateManager::WaitComplete();
            left = 2.0;
            break;
        case Interrupt::Cancel:
            // The wait is a tween bound to the core, so killing the core's tweens leaves the state
            // at WaitComplete for good.
            Tween::Kill(core);
            expected = GameState::WaitComplete;
            break;
        }
        engine().StepSeconds(left - 0.1);
        EXPECT_EQ(GameStateManager::CurrentState(),
                  expected == GameState::Complete ? GameState::WaitComplete : expected);
        engine().StepSeconds(0.2);
        EXPECT_EQ(GameStateManager::CurrentState(), expected);
        // Runs far past any wait that might be left over, to show that the state does not change
        // late.
        engine().StepSeconds(2.5);
        EXPECT_EQ(GameStateManager::CurrentState(), expected);
    }
}
} // namespace
