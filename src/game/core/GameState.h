/*
 * Defines the application's phases and their log names; GameStateManager holds the current one and
 * announces changes.
 */
#pragma once

// The one global phase of the application. Values are stored and compared as integers.
enum class GameState {
    // Also what GameStateManager::CurrentState returns when no manager exists, so None can mean
    // either no phase or no manager.
    None = 0,
    LoadMain = 1,
    Login = 2,
    Idle = 3,
    LoadGame = 4,
    Init = 5,
    Ready = 6,
    Play = 7,
    Pause = 8,
    RebornContinue = 9,
    RebornCheckPoint = 10,
    WaitGameOver = 11,
    GameOver = 12,
    WaitComplete = 13,
    Complete = 14,
    Restart = 15,
    Next = 16,
    InShop = 17,
    // Requested through GameStateManager::LuckyWheel, whose name differs from the state's.
    LuckySpin = 18,
    DailyReward = 19,
};

// The state's name as the game writes it in logs and reports.
inline const char* GameStateName(GameState s) {
    // Without a default label, compilers that check enum switches can warn when a new state has no
    // name here.
    switch (s) {
    case GameState::None:
        return "None";
    case GameState::LoadMain:
        return "LoadMain";
    case GameState::Login:
        return "Login";
    case GameState::Idle:
        return "Idle";
    case GameState::LoadGame:
        return "LoadGame";
    case GameState::Init:
        return "Init";
    case GameState::Ready:
        return "Ready";
    case GameState::Play:
        return "Play";
    case GameState::Pause:
        return "Pause";
    case GameState::RebornContinue:
        return "RebornContinue";
    case GameState::RebornCheckPoint:
        return "RebornCheckPoint";
    case GameState::WaitGameOver:
        return "WaitGameOver";
    case GameState::GameOver:
        return "GameOver";
    case GameState::WaitComplete:
        return "WaitComplete";
    case GameState::Complete:
        return "Complete";
    case GameState::Restart:
        return "Restart";
    case GameState::Next:
        return "Next";
    case GameState::InShop:
        return "InShop";
    case GameState::LuckySpin:
        return "LuckySpin";
    case GameState::DailyReward:
        return "DailyReward";
    }
    // Reached only by a value outside the enumerators, such as an integer cast to GameState.
    return "Unknown";
}
