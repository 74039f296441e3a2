#pragma once
#include "engine/time/DateTime.h"

// The one source of calendar time. Reads the operating system's clock unless a test has set it;
// nothing else in the project asks the system for the date. Safe to call from any thread.
class SystemClock {
  public:
    static DateTime UtcNow(); // kind Utc
    static DateTime Now();    // kind Local, in the machine's time zone
    static DateTime Today();  // midnight of Now(), kind Local

    // Freezes the clock at a moment (Local values are converted; Unspecified is taken as UTC).
    static void Set(DateTime utc);
    // Moves the clock on (or back, when negative). On the real clock this shifts it by an offset
    // that stays until UseRealClock().
    static void Advance(TimeSpan by);
    // Back to the operating system's clock with no offset.
    static void UseRealClock();
    static bool IsSet();
};
