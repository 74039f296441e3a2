#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/Wait.h"

// Who a routine runs for, seen from the scheduler: a key to stop it by, a life token that ends it
// with its owner, and the name its failures are logged under. Scene components fill it in, so the
// scheduler needs nothing of the scene.
struct RoutineOwner {
    const void* key = nullptr;
    std::weak_ptr<void> life;
    std::string name = "(none)";
};

// Runs every routine of every component. Routines resume in the frame phases the loop calls.
class RoutineScheduler {
  public:
    static RoutineScheduler& Current();

    // Runs the routine at once up to its first wait. Returns 0 when it ended already.
    uint64_t Start(RoutineOwner owner, Routine routine);
    void Stop(uint64_t id);
    void StopAll(const void* ownerKey);
    void StopEverything();

    // Phase 4 of the frame: next-frame, time and predicate waits.
    void ResumeFrameWaits();
    // Phase 8: end-of-frame waits.
    void ResumeEndOfFrame();

    size_t runningCount() const;

    struct Entry;

  private:
    void Resume(Entry& e);
    void Sweep();
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
};
