/*
 * Drives coroutines from the frame loop: Start runs one at once, and a co_await of a wait parks it
 * until ResumeFrameWaits or ResumeEndOfFrame finds that wait met. Resume points g_current at the
 * entry it runs, which is how Park, called from inside the coroutine, knows which entry to fill
 * in. Stopping only sets a flag, since a routine may stop itself or its owner while it runs; Sweep
 * later destroys the flagged entries that are not running.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/time/Time.h"

struct RoutineScheduler::Entry {
    uint64_t id = 0;
    std::weak_ptr<void> ownerLife;
    const void* ownerKey = nullptr;
    std::string ownerName;
    Routine top;
    // The coroutine that suspended last, which may be one nested below top; top owns the outermost
    // frame.
    std::coroutine_handle<> resumeAt;
    WaitRequest wait;
    int64_t parkedFrame = 0;
    // Read on the clock of the wait's kind, and only for the two timed kinds.
    double target = 0;
    bool parked = false;
    bool running = false;
    bool stopped = false;
};

namespace {
thread_local RoutineScheduler::Entry* g_current = nullptr;
}

void RoutineSuspend::Park(std::coroutine_handle<> h, WaitRequest request) {
    auto* e = g_current;
    if (!e) throw std::logic_error("a routine waited outside the routine scheduler");
    e->resumeAt = h;
    e->parked = true;
    e->parkedFrame = Time::frameCount();
    // Seconds(2) parked at time 10 gives the target 12.
    if (request.kind == WaitKind::Seconds) e->target = Time::time() + request.seconds;
    if (request.kind == WaitKind::SecondsRealtime) e->target = Time::realtimeSinceStartup() + request.seconds;
    e->wait = std::move(request);
}

RoutineScheduler& RoutineScheduler::Current() {
    static RoutineScheduler s;
    return s;
}

uint64_t RoutineScheduler::Start(RoutineOwner owner, Routine routine) {
    if (!routine.valid()) return 0;
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->ownerLife = std::move(owner.life);
    e->ownerKey = owner.key;
    e->ownerName = std::move(owner.name);
    e->resumeAt = routine.handle();
    e->top = std::move(routine);
    // Stays valid if the routine starts others and entries_ grows, because the vector moves
    // pointers, not entries.
    Entry& ref = *e;
    entries_.push_back(std::move(e));
    Resume(ref);
    // The id and the result are copied out before Sweep, which may free this entry.
    uint64_t id = ref.id;
    bool finished = ref.stopped;
    if (resumeDepth_ == 0) Sweep();
    return finished ? 0 : id;
}

void RoutineScheduler::Resume(Entry& e) {
    if (e.stopped) return;
    // Routines can start routines, so resumes nest; the outer entry must be current again
    // afterwards, or its next Park would find the wrong one.
    Entry* saved = g_current;
    g_current = &e;
    // Cleared first, so that a set flag after the resume means a new wait was reached.
    e.parked = false;
    e.running = true;
    ++resumeDepth_;
    auto h = e.resumeAt;
    h.resume();
    --resumeDepth_;
    e.running = false;
    g_current = saved;
    // A nested routine's failure is rethrown into its awaiter, so one that nobody catches ends up
    // in top's promise.
    if (e.top.done()) {
        auto err = e.top.handle().promise().error;
        e.stopped = true;
        if (err) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                Log::Exception("Exception in routine of \"" + e.ownerName + "\": " + ex.what());
            } catch (...) {
                Log::Exception("Exception in routine of \"" + e.ownerName + "\"");
            }
        }
    } else if (!e.parked) {
        // Suspended on something that is not a Wait (should not happen): end it rather than leak.
        e.stopped = true;
    }
}

void RoutineScheduler::Stop(uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id) e->stopped = true;
    if (resumeDepth_ == 0) Sweep();
}

void RoutineScheduler::StopAll(const void* owner) {
    for (auto& e : entries_)
        if (e->ownerKey == owner) e->stopped = true;
    if (resumeDepth_ == 0) Sweep();
}

void RoutineScheduler::StopEverything() {
    for (auto& e : entries_)
        e->stopped = true;
    if (resumeDepth_ == 0) Sweep();
}

void RoutineScheduler::Sweep() {
    // Frames are destroyed only when nothing is running, never from inside a routine.
    std::vector<std::unique_ptr<Entry>> dead;
    // The partition is stable to keep the survivors in start order, the order in which they
    // resume.
    auto it = std::stable_partition(entries_.begin(), entries_.end(), [](const std::unique_ptr<Entry>& e) {
        return !(e->stopped && !e->running);
    });
    // The dead leave entries_ before they are destroyed: destroying a frame runs its locals'
    // destructors, which may call back into the scheduler.
    std::move(it, entries_.end(), std::back_inserter(dead));
    entries_.erase(it, entries_.end());
    dead.clear();
}

void RoutineScheduler::ResumeFrameWaits() {
    int64_t frame = Time::frameCount();
    // Fixed before the loop, so routines started during this pass are not visited by it.
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        // A routine parked in frame 7 is first considered in frame 8, even for Seconds(0).
        if (e.stopped || !e.parked || e.parkedFrame >= frame) continue;
        if (e.ownerLife.expired()) {
            e.stopped = true;
            continue;
        }
        bool ready = false;
        switch (e.wait.kind) {
        case WaitKind::NextFrame:
            ready = true;
            break;
        case WaitKind::Seconds:
            // The slack absorbs rounding: ten steps of 0.1 add up to just under 1.0 in doubles.
            ready = Time::time() + 1e-9 >= e.target;
            break;
        case WaitKind::SecondsRealtime:
            ready = Time::realtimeSinceStartup() + 1e-9 >= e.target;
            break;
        case WaitKind::Until:
            ready = !e.wait.predicate || e.wait.predicate();
            break;
        case WaitKind::EndOfFrame:
            break;
        }
        if (ready) Resume(e);
    }
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        // Unlike frame waits, one parked earlier in this same frame is resumed now.
        if (e.stopped || !e.parked || e.wait.kind != WaitKind::EndOfFrame) continue;
        if (e.ownerLife.expired()) {
            e.stopped = true;
            continue;
        }
        Resume(e);
    }
    Sweep();
}

size_t RoutineScheduler::runningCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->stopped; }));
}
