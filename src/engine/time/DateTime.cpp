/*
 * Implements calendar dates, durations and time-zone conversion on 100 ns ticks. The checked
 * constructors pack ticks and kind into one 64-bit word; Date, AddTicks and FromRaw build that
 * word directly and so keep its top two bits. Conversions between local time and UTC all rest on
 * OffsetAtUtc, which asks the C library, and on Candidates, which works out which offsets suit a
 * wall time. ToBinary and FromBinary use the same helpers, so a Local value's stored form depends
 * on the machine's zone, while ToRaw and FromRaw do not consult it.
 */
#include "engine/time/DateTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace {

// GCC and clang both have it; __extension__ keeps -Wpedantic quiet about the non-standard type.
__extension__ typedef __int128 Int128;

constexpr int64_t TicksPerDay = TimeSpan::TicksPerDay;
constexpr int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
// This is 2^62, one above the largest number the ticks field can hold. ToBinary and FromBinary use
// it to wrap negative UTC ticks.
constexpr int64_t TicksCeiling = 0x4000'0000'0000'0000ll;
// Entry m is the number of days before month m + 1. The thirteenth entry, the length of the year,
// gives December an end for DaysInMonth and GetDate.
constexpr int DaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int DaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

[[noreturn]] void OutOfRange(const char* what) {
    throw std::out_of_range(what);
}

// Rounds down where plain division rounds towards zero: -1 over 10 gives -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t DateToTicks(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        OutOfRange("DateTime: year or month out of range");
    if (day < 1 || day > DateTime::DaysInMonth(year, month)) OutOfRange("DateTime: day out of range");
    const int* days = DateTime::IsLeapYear(year) ? DaysToMonth366 : DaysToMonth365;
    // Counts the complete years before this one, each with 365 days plus the leap days. For
    // 2000-03-01 that is 1999 years or 730119 days, then 60 for January and February, giving day
    // 730179; 0001-01-01 is day 0.
    int64_t y = year - 1;
    int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return n * TicksPerDay;
}

// Neither hour 24 nor a leap second 60 is accepted. The long long factors keep the sum in 64 bits.
int64_t TimeToTicks(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        OutOfRange("DateTime: time of day out of range");
    return ((hour * 3600ll + minute * 60ll + second) * 1000 + millisecond) * TimeSpan::TicksPerMillisecond;
}

// The machine's offset east of UTC at a UTC instant. Reads the zone through the C library
// (localtime_r honours TZ); the wall-clock fields read back as UTC (timegm) give the offset.
int64_t OffsetAtUtc(int64_t utcTicks) {
    // Instants before 1970 are negative here. Rounding down keeps a fraction inside its own
    // second, where truncation would move it to the next.
    time_t t = static_cast<time_t>(FloorDiv(utcTicks - DateTime::UnixEpochTicks, TicksPerSecond));
    tm local{};
    // A failed zone lookup counts as offset zero and is not reported.
    if (!localtime_r(&t, &local)) return 0;
    time_t wall = timegm(&local);
    if (wall == static_cast<time_t>(-1)) return 0;
    return static_cast<int64_t>(wall - t) * TicksPerSecond;
}

// An offset fits when subtracting it from the wall time gives a UTC instant at which that same
// offset applies.
struct LocalCandidates {
    int64_t before, after; // offsets a day either side of the wall time
    bool beforeFits, afterFits;
    bool Repeated() const { return beforeFits && afterFits && before != after; }
};

// Looking a day to each side finds the offsets before and after a nearby change. Take a change
// from +2 to +1 at 01:00 UTC: wall time 02:30 means 00:30 UTC with +2 and 01:30 UTC with +1, and
// both fit, so it is repeated. In the opposite change neither fits, and the wall time was skipped.
LocalCandidates Candidates(int64_t localTicks) {
    LocalCandidates c{};
    c.before = OffsetAtUtc(localTicks - TicksPerDay);
    c.after = OffsetAtUtc(localTicks + TicksPerDay);
    c.beforeFits = OffsetAtUtc(localTicks - c.before) == c.before;
    c.afterFits = c.after == c.before ? c.beforeFits : OffsetAtUtc(localTicks - c.after) == c.after;
    return c;
}

// UTC ticks of a wall-clock time. In the repeated hour of a change back, the first (daylight)
// occurrence when preferDst, else the second; a skipped wall time is read with the standard offset.
int64_t LocalToUtcTicks(int64_t localTicks, bool preferDst) {
    LocalCandidates c = Candidates(localTicks);
    // The larger offset leads to the earlier UTC instant, so max picks the first occurrence and
    // min the second.
    if (c.Repeated())
        return localTicks - (preferDst ? std::max(c.before, c.after) : std::min(c.before, c.after));
    if (c.beforeFits) return localTicks - c.before;
    if (c.afterFits) return localTicks - c.after;
    // A skipped 02:30 between +1 and +2 becomes 01:30 UTC, which the clock shows as 03:30.
    return localTicks - std::min(c.before, c.after);
}

// Needed near both ends of the calendar, where adding or removing an offset can leave the range.
int64_t ClampTicks(int64_t ticks) {
    return std::clamp<int64_t>(ticks, DateTime::MinTicks, DateTime::MaxTicks);
}

} // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
    // Every int combination fits in 128 bits; .NET rejects what does not fit in 64.
    Int128 ms = ((static_cast<Int128>(days) * 86400 + hours * 3600ll + minutes * 60ll + seconds) * 1000) +
                milliseconds;
    Int128 t = ms * TicksPerMillisecond;
    if (t > INT64_MAX || t < INT64_MIN) OutOfRange("TimeSpan: too long");
    ticks = static_cast<int64_t>(t);
}

namespace {
// Fractions of a tick are cut by the cast, which is undefined for values that do not fit, so the
// range test has to come first. It also catches the infinities.
TimeSpan Interval(double value, double scale) {
    if (std::isnan(value)) throw std::invalid_argument("TimeSpan: NaN");
    double t = value * scale;
    // The limits are exactly 2^63 and -2^63. The upper one is excluded because INT64_MAX has no
    // exact double; the lower one is a valid tick count.
    if (t >= 9223372036854775808.0 || t < -9223372036854775808.0) OutOfRange("TimeSpan: too long");
    return TimeSpan(static_cast<int64_t>(t));
}
} // namespace

TimeSpan TimeSpan::FromDays(double value) {
    return Interval(value, static_cast<double>(TicksPerDay));
}
TimeSpan TimeSpan::FromHours(double value) {
    return Interval(value, static_cast<double>(TicksPerHour));
}
TimeSpan TimeSpan::FromMinutes(double value) {
    return Interval(value, static_cast<double>(TicksPerMinute));
}
TimeSpan TimeSpan::FromSeconds(double value) {
    return Interval(value, static_cast<double>(TicksPerSecond));
}
TimeSpan TimeSpan::FromMilliseconds(double value) {
    return Interval(value, static_cast<double>(TicksPerMillisecond));
}

DateTime::DateTime(int64_t ticks, DateTimeKind kind) {
    if (ticks < MinTicks || ticks > MaxTicks) OutOfRange("DateTime: ticks out of range");
    int k = static_cast<int>(kind);
    // Value 3 is refused as well: in the top bits it marks a local time in the repeated hour,
    // which LocalFromUtcTicks sets itself.
    if (k < 0 || k > 2) throw std::invalid_argument("DateTime: bad kind");
    // The parts cannot overlap, since MaxTicks is below 2^62.
    data = static_cast<uint64_t>(ticks) | (static_cast<uint64_t>(k) << KindShift);
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(DateToTicks(year, month, day), kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second, 0), kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : DateTime(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second, millisecond), kind) {}

bool DateTime::IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) OutOfRange("DateTime: month out of range");
    const int* days = IsLeapYear(year) ? DaysToMonth366 : DaysToMonth365;
    return days[month] - days[month - 1];
}

// Changes the label and not the clock reading. Rebuilding from the bare ticks also drops the
// repeated-hour mark.
DateTime DateTime::SpecifyKind(DateTime value, DateTimeKind kind) {
    return DateTime(value.Ticks(), kind);
}

DateTimeKind DateTime::Kind() const {
    switch (data >> KindShift) {
    case 0:
        return DateTimeKind::Unspecified;
    case 1:
        return DateTimeKind::Utc;
    // Both 2 and 3 mean Local; the difference matters only when converting to UTC.
    default:
        return DateTimeKind::Local;
    }
}

// Peels off whole cycles of 400, 100, 4 and 1 years, which have 146097, 36524, 1461 and 365 days.
// What remains in n is the zero-based day of the year.
void DateTime::GetDate(int& year, int& month, int& day) const {
    int64_t n = Ticks() / TicksPerDay;
    int64_t y400 = n / 146097;
    n -= y400 * 146097;
    // The last day of a 400-year cycle gives 146096 / 36524 = 4, which would start a fifth
    // century, so the quotient is capped at 3.
    int64_t y100 = std::min<int64_t>(n / 36524, 3);
    n -= y100 * 36524;
    int64_t y4 = n / 1461;
    n -= y4 * 1461;
    // The same cap for 31 December of a leap year, where 1460 / 365 is 4.
    int64_t y1 = std::min<int64_t>(n / 365, 3);
    n -= y1 * 365;
    year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    const int* days = IsLeapYear(year) ? DaysToMonth366 : DaysToMonth365;
    // Dividing by 32 gives a first guess that is never too late, as no month is longer than 31
    // days, and the loop moves it forward. In a leap year n = 59 starts at month 2, stays there
    // since 59 < 60, and gives 29 February.
    int m = static_cast<int>(n >> 5) + 1;
    while (n >= days[m])
        ++m;
    month = m;
    day = static_cast<int>(n - days[m - 1] + 1);
}

int DateTime::Year() const {
    int y, m, d;
    GetDate(y, m, d);
    return y;
}

int DateTime::Month() const {
    int y, m, d;
    GetDate(y, m, d);
    return m;
}

int DateTime::Day() const {
    int y, m, d;
    GetDate(y, m, d);
    return d;
}

int DateTime::DayOfYear() const {
    int y, m, d;
    GetDate(y, m, d);
    return (IsLeapYear(y) ? DaysToMonth366 : DaysToMonth365)[m - 1] + d;
}

DayOfWeek DateTime::GetDayOfWeek() const {
    // Day 0 was a Monday, hence the 1: day 719162, 1970-01-01, gives 4, Thursday.
    return static_cast<DayOfWeek>((Ticks() / TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const {
    int64_t t = Ticks();
    return DateTime(static_cast<uint64_t>(t - t % TicksPerDay) | (data & ~TicksMask), RawTag{});
}

DateTime DateTime::AddTicks(int64_t value) const {
    int64_t t = Ticks();
    // Compares against the room left instead of adding first, so an extreme value cannot overflow.
    // The lower test relies on MinTicks being 0.
    if (value > MaxTicks - t || value < -t) OutOfRange("DateTime: result out of range");
    return DateTime(static_cast<uint64_t>(t + value) | (data & ~TicksMask), RawTag{});
}

namespace {
// The whole units are multiplied as integers and only the fraction as a double, which keeps large
// values exact to the tick. AddDays(1.5) is 864000000000 plus 432000000000 ticks. The limit check
// also stops infinities and keeps the product within 64 bits.
int64_t UnitsToTicks(double value, int64_t ticksPerUnit) {
    if (std::isnan(value) || std::fabs(value) > static_cast<double>(DateTime::MaxTicks / ticksPerUnit))
        OutOfRange("DateTime: value out of range");
    double whole = std::trunc(value);
    return static_cast<int64_t>(whole) * ticksPerUnit + static_cast<int64_t>((value - whole) * ticksPerUnit);
}
} // namespace

DateTime DateTime::AddMilliseconds(double v) const {
    return AddTicks(UnitsToTicks(v, TimeSpan::TicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double v) const {
    return AddTicks(UnitsToTicks(v, TicksPerSecond));
}
DateTime DateTime::AddMinutes(double v) const {
    return AddTicks(UnitsToTicks(v, TimeSpan::TicksPerMinute));
}
DateTime DateTime::AddHours(double v) const {
    return AddTicks(UnitsToTicks(v, TimeSpan::TicksPerHour));
}
DateTime DateTime::AddDays(double v) const {
    return AddTicks(UnitsToTicks(v, TicksPerDay));
}

DateTime DateTime::LocalFromUtcTicks(int64_t utcTicks) {
    int64_t local = utcTicks + OffsetAtUtc(utcTicks);
    if (local < MinTicks || local > MaxTicks) return DateTime(ClampTicks(local), DateTimeKind::Local);
    LocalCandidates c = Candidates(local);
    // In a repeated hour, the first occurrence is the one reached with the larger offset. Marking
    // it lets ToUniversalTime return to the same instant and not an hour later.
    bool firstOfRepeated = c.Repeated() && utcTicks == local - std::max(c.before, c.after);
    return DateTime(static_cast<uint64_t>(local) | (firstOfRepeated ? LocalAmbiguousDst : LocalMask),
                    RawTag{});
}

DateTime DateTime::ToLocalTime() const {
    if (Kind() == DateTimeKind::Local) return *this;
    return LocalFromUtcTicks(Ticks());
}

DateTime DateTime::ToUniversalTime() const {
    if (Kind() == DateTimeKind::Utc) return *this;
    // Both top bits must be set; testing for any overlap would also match plain Local and Utc
    // values.
    bool preferDst = (data & LocalAmbiguousDst) == LocalAmbiguousDst;
    return DateTime(ClampTicks(LocalToUtcTicks(Ticks(), preferDst)), DateTimeKind::Utc);
}

// Works on unclamped UTC ticks, so the offset stays true at the ends of the calendar. An unmarked
// time in a repeated hour gets the offset of its second occurrence.
TimeSpan DateTime::LocalUtcOffset() const {
    if (Kind() == DateTimeKind::Utc) return TimeSpan(OffsetAtUtc(Ticks()));
    bool preferDst = (data & LocalAmbiguousDst) == LocalAmbiguousDst;
    return TimeSpan(Ticks() - LocalToUtcTicks(Ticks(), preferDst));
}

int64_t DateTime::ToBinary() const {
    if ((data & LocalMask) == 0) return static_cast<int64_t>(data);
    // May go negative: 0001-01-01 00:00 at +2 lies two hours before tick 0. ToUniversalTime would
    // clamp that and lose the offset.
    int64_t stored = Ticks() - LocalUtcOffset().Ticks();
    if (stored < 0) stored += TicksCeiling; // just below 2^62, as .NET keeps out-of-range UTC values
    // The repeated-hour mark is not written. FromBinary recovers it from the UTC ticks.
    return static_cast<int64_t>(static_cast<uint64_t>(stored) | LocalMask);
}

std::optional<DateTime> DateTime::FromBinary(int64_t value) {
    uint64_t bits = static_cast<uint64_t>(value);
    if ((bits & LocalMask) == 0) return FromRaw(value);
    int64_t ticks = static_cast<int64_t>(bits & TicksMask);
    // Values within a day below 2^62 are the wrapped negatives. Valid ticks end far below that, so
    // the two cannot be confused.
    if (ticks > TicksCeiling - TicksPerDay) ticks -= TicksCeiling;
    int64_t local;
    if (ticks < MinTicks || ticks > MaxTicks) {
        // Outside the calendar, the offset is taken at the nearest valid instant.
        int64_t edge = ticks < MinTicks ? MinTicks : MaxTicks;
        local = ticks + OffsetAtUtc(edge);
    } else {
        DateTime l = LocalFromUtcTicks(ticks);
        // LocalFromUtcTicks clamps at the ends of the calendar. A result that differs from the
        // plain sum was clamped, and the unclamped sum goes on to the checks below.
        if (l.Ticks() == ticks + OffsetAtUtc(ticks)) return l;
        local = ticks + OffsetAtUtc(ticks);
    }
    // One hour after tick 0 read at -5 gives minus four hours, which becomes 20:00 on the first
    // day.
    if (local < 0) local += TicksPerDay; // .NET wraps small values round to a time of day
    if (local < MinTicks || local > MaxTicks) return std::nullopt;
    return DateTime(local, DateTimeKind::Local);
}

// All four values of the top bits are accepted, so only the ticks can be out of range.
std::optional<DateTime> DateTime::FromRaw(int64_t raw) {
    uint64_t bits = static_cast<uint64_t>(raw);
    if ((bits & TicksMask) > static_cast<uint64_t>(MaxTicks)) return std::nullopt;
    return DateTime(bits, RawTag{});
}
