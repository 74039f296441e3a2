#include "game/core/GameOptions.h"

#include <cstdint>

#include "game/core/RuntimeSession.h"

namespace {
struct Stored {
    uint64_t session = 0;
    GameOptions options;
};
Stored& S() {
    static Stored s;
    return s;
}
} // namespace

const GameOptions& CurrentGameOptions() {
    // Flags set for an earlier engine (a test case, a restart) do not leak into this one.
    static const GameOptions defaults;
    const Stored& s = S();
    return s.session != 0 && s.session == RuntimeSession::Current() ? s.options : defaults;
}

void SetGameOptions(const GameOptions& options) {
    S() = Stored{RuntimeSession::Current(), options};
}
