#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>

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
} // namespace RoutineSuspend

// The awaiter lives in the coroutine frame as a temporary of the co_await expression. GCC 12 may
// copy and destroy such temporaries twice, so the awaiter is trivially copyable: the predicate
// sits on the heap and the scheduler takes it over when the routine suspends.
struct WaitAwaiter {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;
    std::function<bool()>* predicate = nullptr;

    bool await_ready() {
        if (kind != WaitKind::Until || !predicate || !(*predicate)()) return false;
        delete predicate;
        predicate = nullptr;
        return true;
    }
    void await_suspend(std::coroutine_handle<> h) {
        std::unique_ptr<std::function<bool()>> owned(predicate);
        predicate = nullptr;
        WaitRequest request{kind, seconds, owned ? std::move(*owned) : std::function<bool()>{}};
        RoutineSuspend::Park(h, std::move(request));
    }
    void await_resume() const noexcept {}
};
static_assert(std::is_trivially_copyable_v<WaitAwaiter>);

namespace Wait {
// Game time: stops while the time scale is 0.
inline WaitAwaiter Seconds(double s) {
    return {WaitKind::Seconds, s, nullptr};
}
// Real time since start, unaffected by the time scale.
inline WaitAwaiter SecondsRealtime(double s) {
    return {WaitKind::SecondsRealtime, s, nullptr};
}
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0, nullptr};
}
inline WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0, nullptr};
}
// Checked each frame; no wait at all when already true.
inline WaitAwaiter Until(std::function<bool()> predicate) {
    return {WaitKind::Until, 0, new std::function<bool()>(std::move(predicate))};
}
inline WaitAwaiter While(std::function<bool()> predicate) {
    return Until([p = std::move(predicate)] { return !p(); });
}
} // namespace Wait
