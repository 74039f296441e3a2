#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Calendar time with .NET semantics: ticks of 100 ns since 0001-01-01 00:00:00, a kind, and the
// 64-bit encodings that .NET writes, so values move unchanged between our files and .NET ones.

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A signed duration in ticks. The From* factories and the int constructors throw
// std::out_of_range when the result does not fit (and std::invalid_argument for NaN), as .NET does.
class TimeSpan {
  public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t value) : ticks(value) {}
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    // Fractions below one tick are dropped (truncated towards zero).
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);
    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }

    constexpr int64_t Ticks() const { return ticks; }
    // Components truncate towards zero and carry the sign: -90 s has Minutes() -1, Seconds() -30.
    constexpr int Days() const { return static_cast<int>(ticks / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(ticks / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(ticks / TicksPerMillisecond % 1000); }
    constexpr double TotalDays() const { return static_cast<double>(ticks) / TicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(ticks) / TicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(ticks) / TicksPerMillisecond; }
    constexpr TimeSpan Duration() const { return TimeSpan(ticks < 0 ? -ticks : ticks); }

    constexpr TimeSpan operator-() const { return TimeSpan(-ticks); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks + o.ticks); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks - o.ticks); }
    constexpr TimeSpan& operator+=(TimeSpan o) {
        ticks += o.ticks;
        return *this;
    }
    constexpr TimeSpan& operator-=(TimeSpan o) {
        ticks -= o.ticks;
        return *this;
    }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // "[-][d.]hh:mm:ss[.fffffff]" (.NET's constant form).
    std::string ToString() const;
    // .NET custom time-span formats: d..dddddddd, h, hh, m, mm, s, ss, f..fffffff, F..FFFFFFF,
    // 'literal', "literal", \c; "c" for the constant form. Other text falls back to ToString().
    std::string ToString(std::string_view format) const;
    // Same, but nullopt for a malformed format.
    std::optional<std::string> TryFormat(std::string_view format) const;

  private:
    int64_t ticks = 0;
};

class DateTime {
  public:
    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default; // MinValue, Unspecified
    // Throw std::out_of_range for ticks or components outside the calendar, as .NET does.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind);

    int64_t Ticks() const { return static_cast<int64_t>(data & TicksMask); }
    DateTimeKind Kind() const;
    int Year() const;
    int Month() const;
    int Day() const;
    int DayOfYear() const;
    DayOfWeek GetDayOfWeek() const;
    int Hour() const { return static_cast<int>(Ticks() / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(Ticks() / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(Ticks() / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(Ticks() / TimeSpan::TicksPerMillisecond % 1000); }
    DateTime Date() const; // midnight of the same day, same kind

    // Throw std::out_of_range when the result leaves the calendar. Fractions below one tick are
    // truncated towards zero (.NET 7 and later).
    DateTime Add(TimeSpan value) const { return AddTicks(value.Ticks()); }
    DateTime AddTicks(int64_t value) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;

    // Like .NET: Local stays, Utc and Unspecified are taken as UTC (ToLocalTime); Utc stays,
    // Local and Unspecified are taken as local (ToUniversalTime). Results clamp to the calendar.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;
    // Offset of the machine's time zone from UTC at this moment (Utc: at that instant; otherwise
    // at that wall-clock time).
    TimeSpan LocalUtcOffset() const;

    // .NET's DateTime.ToBinary: Local values store their UTC ticks with the local flag, so they
    // come back as the same instant in the reader's time zone. nullopt for bytes outside the range.
    int64_t ToBinary() const;
    static std::optional<DateTime> FromBinary(int64_t data);
    // The raw form the binary formatter writes: ticks in the low 62 bits, kind in the top two
    // (3 = local in the repeated hour of a daylight-saving change). Read back bit for bit.
    int64_t ToRaw() const { return static_cast<int64_t>(data); }
    static std::optional<DateTime> FromRaw(int64_t raw);

    // Invariant culture: "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // .NET standard ("d", "G", "o", "s", "u", ...) and custom ("yyyy-MM-dd", "HH:mm:ss", ...) date
    // formats in the invariant culture. A malformed format gives ToString().
    std::string ToString(std::string_view format) const;
    // Same, but nullopt for a malformed format.
    std::optional<std::string> TryFormat(std::string_view format) const;
    // Reads what ToString() writes ("MM/dd/yyyy HH:mm:ss", month, day and hour also as one digit,
    // optional seconds, fraction and AM/PM), "yyyy-MM-dd", and ISO-8601 ("2026-12-23T10:00:00Z",
    // "...T10:00:00.1234567+03:00", space instead of T). Text with a zone comes back as Local in
    // the machine's zone, as .NET's DateTime.Parse does; text without one as Unspecified.
    // Surrounding blanks are allowed. Anything else gives nullopt; never throws.
    static std::optional<DateTime> TryParse(std::string_view text);

    // Comparisons look at ticks only, like .NET: the kind is ignored.
    bool operator==(const DateTime& o) const { return Ticks() == o.Ticks(); }
    std::strong_ordering operator<=>(const DateTime& o) const { return Ticks() <=> o.Ticks(); }
    TimeSpan operator-(const DateTime& o) const { return TimeSpan(Ticks() - o.Ticks()); }
    DateTime operator+(TimeSpan t) const { return Add(t); }
    DateTime operator-(TimeSpan t) const { return AddTicks(-t.Ticks()); }
    DateTime& operator+=(TimeSpan t) { return *this = Add(t); }
    DateTime& operator-=(TimeSpan t) { return *this = *this - t; }

  private:
    static constexpr uint64_t TicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
    static constexpr int KindShift = 62;
    static constexpr uint64_t LocalMask = 0x8000'0000'0000'0000ull;
    static constexpr uint64_t LocalAmbiguousDst = 0xC000'0000'0000'0000ull;

    struct RawTag {};
    constexpr DateTime(uint64_t raw, RawTag) : data(raw) {}
    static DateTime LocalFromUtcTicks(int64_t utcTicks);
    void GetDate(int& year, int& month, int& day) const;

    uint64_t data = 0;
};
