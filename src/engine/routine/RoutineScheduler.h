#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/Wait.h"
#include "engine/scene/Ref.h"

class Component;

// Runs every routine of every component. Routines resume in the frame phases the loop calls.
class RoutineScheduler {
public:
    static RoutineScheduler& Get();

    // Runs the routine at once up to its first wait. Returns 0 when it ended already.
    uint64_t Start(Component* owner, Routine routine);
    void Stop(uint64_t id);
    void StopAll(const Component* owner);
    void StopEverything();

    // Phase 4 of the frame: next-frame, time and predicate waits.
    void ResumeFrameWaits();
    // Phase 8: end-of-frame waits.
    void ResumeEndOfFrame();

    size_t runningCount() const;
    bool IsRunning(uint64_t id) const;

    struct Entry;

private:
    void Resume(Entry& e);
    void Sweep();
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
};
