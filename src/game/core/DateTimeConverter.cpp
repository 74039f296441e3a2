/*
 * Parses date texts with a fixed fallback date and formats the time left until a moment.
 */
#include "game/core/DateTimeConverter.h"

#include "engine/text/Format.h"
#include "engine/time/SystemClock.h"

DateTime DateTimeConverter::ToDateTime(std::string_view time) {
    if (auto parsed = DateTime::TryParse(time)) return *parsed;
    return DateTime(1999, 1, 1, 0, 0, 0);
}

std::string DateTimeConverter::ToCountDown(DateTime pointTime) {
    DateTime now = pointTime.Kind() == DateTimeKind::Utc ? SystemClock::UtcNow() : SystemClock::Now();
    TimeSpan left = pointTime - now;
    if (left.Ticks() <= 0) return "";
    // Five minutes and seven seconds give "05:07"; half a second gives "00:00", not the empty
    // text.
    if (left.Hours() == 0) return Format("{0:00}:{1:00}", left.Minutes(), left.Seconds());
    return Format("{0:00}:{1:00}:{2:00}", left.Hours(), left.Minutes(), left.Seconds());
}
