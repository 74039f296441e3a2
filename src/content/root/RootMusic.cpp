/*
 * Chooses the music from game state changes while enabled: the menu track on Idle, the play track
 * on entering Play, except from Pause, so resuming a run leaves the music alone.
 */
#include "content/root/RootMusic.h"

#include "game/audio/MusicManager.h"
#include "game/core/GameStateManager.h"

void RootMusic::OnEnable() {
    stateChanged_ =
        GameStateManager::OnStateChanged.Subscribe(StateDelegate(this, &RootMusic::OnGameStateChanged));
}

void RootMusic::OnDisable() {
    stateChanged_.Reset();
}

void RootMusic::OnGameStateChanged(GameState current, GameState last, const GameStateData&) {
    if (current == GameState::Idle) {
        Switch(menuTrack);
    } else if (current == GameState::Play && last != GameState::Pause) {
        Switch(playTrack);
    }
}

void RootMusic::Switch(const std::string& track) {
    MusicManager* music = MusicManager::instance.get();
    if (!music) return;
    if (current_ != track) {
        // Recorded before the routine starts, so asking for this track again does not start it
        // twice.
        current_ = track;
        music->StartRoutine(MusicManager::DoPlay(track, true, nullptr));
    } else if (!MusicManager::IsPlaying()) {
        MusicManager::Play(nullptr, 0, true, 1, 0);
    }
}
