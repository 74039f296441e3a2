// Date texts come back from the preferences (count-down end times written with "o") and the
// save file keeps dates in their raw 64-bit form. Input: eight bytes of raw date, then the text.
// Parsing never throws, and what the game writes reads back as the same moment.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <time.h>

#include "engine/time/DateTime.h"
#include "engine/time/SystemClock.h"
#include "game/core/DateTimeConverter.h"

namespace {
void Same(std::optional<DateTime> back, DateTime original, DateTimeKind kind) {
    if (!back || back->Ticks() != original.Ticks() || back->Kind() != kind) std::abort();
}

void CheckRaw(int64_t raw) {
    auto date = DateTime::FromRaw(raw);
    bool inCalendar =
        (static_cast<uint64_t>(raw) & 0x3FFF'FFFF'FFFF'FFFFull) <= static_cast<uint64_t>(DateTime::MaxTicks);
    if (date.has_value() != inCalendar) std::abort();
    if (!date) return;
    if (date->ToRaw() != raw) std::abort(); // the save writes back what it read, bit for bit
    if (date->Kind() != DateTimeKind::Local) {
        auto back = DateTime::FromBinary(date->ToBinary());
        if (!back || back->ToRaw() != raw) std::abort();
    }
}

void CheckText(std::string_view text) {
    auto parsed = DateTime::TryParse(text);
    DateTimeConverter::ToDateTime(text);
    if (!parsed) return;
    DateTime p = *parsed;
    if (p.Ticks() < DateTime::MinTicks || p.Ticks() > DateTime::MaxTicks) std::abort();
    if (p.Kind() == DateTimeKind::Utc) std::abort(); // a zone reads as local time
    DateTimeConverter::ToCountDown(p);
    // The general form keeps whole seconds.
    DateTime seconds(p.Ticks() - p.Ticks() % TimeSpan::TicksPerSecond, DateTimeKind::Unspecified);
    Same(DateTime::TryParse(p.ToString()), seconds, DateTimeKind::Unspecified);
    // The round-trip form keeps everything, the zone included (away from the calendar's ends,
    // where the offset alone can push the instant outside it).
    if (p.Ticks() > 2 * TimeSpan::TicksPerDay && p.Ticks() < DateTime::MaxTicks - 2 * TimeSpan::TicksPerDay)
        Same(DateTime::TryParse(p.ToString("o")), p, p.Kind());
    Same(DateTime::TryParse(p.ToString("s")), seconds, DateTimeKind::Unspecified);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A fixed zone with daylight saving, so that runs are alike on every machine.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    SystemClock::Set(DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 8) return 0;
    int64_t raw;
    std::memcpy(&raw, bytes, sizeof raw);
    CheckRaw(raw);
    CheckText(std::string_view(reinterpret_cast<const char*>(bytes + 8), std::min<size_t>(size - 8, 256)));
    return 0;
}
