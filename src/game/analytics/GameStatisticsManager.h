#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/time/DateTime.h"
#include "game/core/GameState.h"
#include "game/core/GameStateData.h"

// Keeps the per-user play counters (plays, wins, streaks, time played, level progress) in step
// with the game state, and the coins the result screen pays for the last run. Its values are
// process-wide; a component created in a new run of the runtime starts them over.
class GameStatisticsManager : public Component {
  public:
    // Coins the result screen pays: 0 after a loss, 1000 after a won level.
    static inline int32_t goldEarn = 50;
    static inline int32_t gemEarn = 0;
    static inline Event<int32_t> OnScoreChanged;
    static inline Event<int32_t> OnPerfectChanged;

    // Setting an equal value does nothing; a new one is stored and announced.
    static int32_t Score() { return score; }
    static void Score(int32_t value);
    static int32_t Perfect() { return perfect; }
    static void Perfect(int32_t value);

    // When the current play began (calendar time, for records and logs).
    static DateTime TimePlayInGameStart();
    static void TimePlayInGameStart(DateTime value);
    // Whole seconds since the current play began, on the runtime's clock (which --fast and the
    // tests step by hand).
    static int64_t TimePlayInGameEnd();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void OnGameStateChanged(GameState current, GameState last, const GameStateData& data);
    void Handle(GameState current);

    static inline int32_t score = -1;
    static inline int32_t perfect = -1;
    Subscription stateChanged_;
};
