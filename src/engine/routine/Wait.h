#pragma once
#include <coroutine>
#include <functional>

// What a suspended routine waits for. Time waits always resume in a later frame.
enum class WaitKind { NextFrame, Seconds, SecondsRealtime, Until, EndOfFrame };

struct WaitRequest {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;
    std::function<bool()> predicate;
};

namespace RoutineSuspend {
// Records the wait for the routine that is running and remembers where to resume it.
void Park(std::coroutine_handle<> h, WaitRequest request);
}

struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const {
        return request.kind == WaitKind::Until && request.predicate && request.predicate();
    }
    void await_suspend(std::coroutine_handle<> h) { RoutineSuspend::Park(h, std::move(request)); }
    void await_resume() const noexcept {}
};

namespace Wait {
// Game time: stops while the time scale is 0.
inline WaitAwaiter Seconds(double s) { return {{WaitKind::Seconds, s, {}}}; }
// Real time since start, unaffected by the time scale.
inline WaitAwaiter SecondsRealtime(double s) { return {{WaitKind::SecondsRealtime, s, {}}}; }
inline WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0, {}}}; }
inline WaitAwaiter EndOfFrame() { return {{WaitKind::EndOfFrame, 0, {}}}; }
// Checked each frame; no wait at all when already true.
inline WaitAwaiter Until(std::function<bool()> predicate) { return {{WaitKind::Until, 0, std::move(predicate)}}; }
inline WaitAwaiter While(std::function<bool()> predicate) {
    return Until([p = std::move(predicate)] { return !p(); });
}
} // namespace Wait
