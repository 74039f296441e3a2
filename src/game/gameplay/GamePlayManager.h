#pragma once
#include <optional>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Ref.h"

class Map;
class PlayerController;
class Transform;

// Runs a level in the battle scene: creates the character when the start countdown is over,
// drops meteorites at random places every 0.1 to 0.5 s, drops a heart when asked, and at a level
// completion clears the screen and scrolls the backdrop to the next map section.
class GamePlayManager : public Component {
  public:
    static constexpr float SpawnHeight = 9;

    PrefabPtr playerTemplate;
    Ref<Transform> playerSpawnTrasform;
    std::vector<PrefabPtr> meteTemplates;
    std::vector<PrefabPtr> buffTemplates;
    Ref<Transform> meteSpawn;
    float refMoveRange = 7.5f;
    float refScreenRatio = 1.6f;
    float rangeDrop = 0;
    bool isComplete = false;
    bool isGameBegun = false;
    Ref<Transform> bgCurrent, bgNext;
    std::vector<PrefabPtr> map;
    int idMap = 0;
    Vector3 offSetMap{27.61f, 0, 0};
    Ref<PlayerController> _playerClone;
    Ref<Map> curMap;

    // Hooks for scene wiring.
    void WaitComplete();
    void WaitGameOver();

    // The zero-based level a run starts at: the one picked on the level selection, else the
    // frontier (the next level not yet completed).
    static int LevelToPlay();
    // Opens a run on the level's own map section and skin; the five of each cycle with the
    // level. Safe to call again on a restart: the sections shown so far are put away.
    void StartAtLevel(int levelIndex);
    // The level whose skin the character wears at the run's start.
    int FirstSkin() const { return firstSkin_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnRestartGame();
    void OnStartGame();
    void OnCompleteLevel(std::optional<bool> sequenceRunning);
    void OnSpawnBuff();

    void StartSpawning();
    Routine DoSpawnMete(float firstDelay);
    Routine DoCompleteLevel();
    void SpawnMap(int index, Transform* holder);
    void DropFrom(const std::vector<PrefabPtr>& templates, float scale);

    std::vector<Subscription> subscriptions_;
    RoutineHandle spawnRoutine_ = 0;
    bool spawning_ = false;
    bool restartPending_ = false; // a restart waits for the countdown's OnStartGame
    int firstSkin_ = 0;
    std::optional<Vector3> currentHome_; // where the visible section's holder rests
};
