#pragma once
#include <cstdint>

// Identifies the running Engine. Process-wide singleton state ("destroyed for good") belongs to
// one run of the runtime; tests and restarts create a fresh Engine, which starts a new session.
namespace RuntimeSession {
// 0 while no Engine exists; otherwise a number unique to the current Engine. Main thread only.
uint64_t Current();
} // namespace RuntimeSession
