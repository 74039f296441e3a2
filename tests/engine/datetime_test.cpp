/*
 * Checks DateTime, TimeSpan and SystemClock against literal values: tick counts, arithmetic, the
 * raw and binary integer forms, formatting and parsing. Cases whose result depends on the local
 * zone run in the DateTimeZoneTest fixture, which sets TZ through UseZone and puts the zone and
 * the clock back in TearDown, because both are process-wide and would leak into later tests.
 * Comparing two DateTime values looks at ticks alone, so the tests check Kind separately wherever
 * it matters. A tick is 100 nanoseconds, 10,000 to the millisecond.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include "engine/time/DateTime.h"
#include "engine/time/SystemClock.h"

namespace {

// Runs a test in a POSIX rule zone (no tz database needed) and puts the old zone back.
class DateTimeZoneTest : public testing::Test {
  protected:
    // Changing TZ is not enough by itself: tzset makes the C library read it again, since
    // localtime_r is not required to do so.
    void UseZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    void SetUp() override {
        // The value is copied into a string because the pointer from getenv may stop being valid
        // after the next setenv. hadZone keeps an unset TZ apart from an empty one, which means
        // something different to the C library.
        const char* old = std::getenv("TZ");
        hadZone = old != nullptr;
        if (old) oldZone = old;
    }
    void TearDown() override {
        if (hadZone)
            setenv("TZ", oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        // Needed after either branch, or the C library would keep using the test's zone.
        tzset();
        // A time set through SystemClock::Set outlives the test that set it, so it is dropped here
        // even when an assertion ended the test early.
        SystemClock::UseRealClock();
    }

    // UTC-5 in winter and UTC-4 in summer, changing at 02:00 on the second Sunday of March and the
    // first Sunday of November. In 2026 those days are 8 March and 1 November, which the tests
    // below rely on.
    static constexpr const char* NewYork = "EST5EDT,M3.2.0,M11.1.0";
    // POSIX counts the offset westward, so -9 means nine hours ahead of UTC.
    static constexpr const char* Tokyo = "JST-9";
    bool hadZone = false;
    std::string oldZone;
};

TEST(DateTimeTest, TicksOfKnownDates) {
    EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630822816000000000);
    EXPECT_EQ(DateTime(2026, 12, 23, 10, 0, 0).Ticks(), 639336168000000000);
    // The constructor goes down to milliseconds only, so the last 9999 ticks of the final
    // millisecond are added by hand to reach the maximum.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9999, DateTime::MaxTicks);

    DateTime leap(2024, 2, 29, 13, 45, 30, 123, DateTimeKind::Utc);
    // The first number is midnight of that day. The time adds 49,530 seconds and 123 ms, that is
    // 49,530,123 ms of 10,000 ticks each.
    EXPECT_EQ(leap.Ticks(), 638447616000000000 + ((13 * 3600 + 45 * 60 + 30) * 1000 + 123) * 10'000ll);
    EXPECT_EQ(leap.Year(), 2024);
    EXPECT_EQ(leap.Month(), 2);
    EXPECT_EQ(leap.Day(), 29);
    EXPECT_EQ(leap.Hour(), 13);
    EXPECT_EQ(leap.Minute(), 45);
    EXPECT_EQ(leap.Second(), 30);
    EXPECT_EQ(leap.Millisecond(), 123);
    // 31 days of January plus 29 of February; the count starts at 1.
    EXPECT_EQ(leap.DayOfYear(), 60);
    EXPECT_EQ(leap.GetDayOfWeek(), DayOfWeek::Thursday);
    EXPECT_EQ(leap.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(leap.Date(), DateTime(2024, 2, 29));
    // Cutting off the time of day must not lose the kind, which the comparison above would not
    // notice.
    EXPECT_EQ(leap.Date().Kind(), DateTimeKind::Utc);

    // Every day of four centuries maps back to its own date.
    for (int64_t day = 0; day < 146097; ++day) {
        // 146097 is 400 × 365 + 97 leap days, one full cycle of the Gregorian calendar. Starting
        // in 2000 it covers a century year that is a leap year and three that are not: 2100, 2200
        // and 2300.
        DateTime d(day * TimeSpan::TicksPerDay + DateTime(2000, 1, 1).Ticks());
        // ASSERT stops at the first wrong day, where EXPECT could print a failure for each of the
        // 146097.
        ASSERT_EQ(DateTime(d.Year(), d.Month(), d.Day()), d) << day;
    }
}

// The constructor checks each component instead of carrying it over: 29 February needs a leap
// year, and hour 24 is not taken as the next midnight. Arithmetic that leaves the range at either
// end throws the same exception.
TEST(DateTimeTest, InvalidComponentsThrow) {
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 13, 1), std::out_of_range);
    EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), std::out_of_range);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), std::out_of_range);
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
    // A default DateTime is tick 0, so a single second back is already out of range.
    EXPECT_THROW(DateTime().AddSeconds(-1), std::out_of_range);
}

TEST(DateTimeTest, ArithmeticAndSpans) {
    DateTime a(2026, 12, 31, 23, 59, 59, DateTimeKind::Local);
    // One second carries through minute, hour, day, month and year at once.
    EXPECT_EQ(a.AddSeconds(1), DateTime(2027, 1, 1));
    EXPECT_EQ(a.AddSeconds(1).Kind(), DateTimeKind::Local);
    EXPECT_EQ(a.AddMinutes(-59).Minute(), 0);
    // 1.5 hours are 90 minutes: 23:59:59 becomes 01:29:59 on the next day.
    EXPECT_EQ(a.AddHours(1.5), DateTime(2027, 1, 1, 1, 29, 59));
    EXPECT_EQ(a.AddDays(-365).Year(), 2025);
    // Half a millisecond is 5000 ticks, so fractions are not rounded to whole milliseconds.
    EXPECT_EQ(a.AddMilliseconds(0.5).Ticks() - a.Ticks(), 5000);

    // The span is 1 day 2:05:07, or 86400 + 7200 + 300 + 7 = 93907 seconds. Days to Seconds return
    // the separate parts, while the Total methods express the whole span in one unit.
    TimeSpan left = DateTime(2026, 1, 2, 2, 5, 7) - DateTime(2026, 1, 1);
    EXPECT_EQ(left.Days(), 1);
    EXPECT_EQ(left.Hours(), 2);
    EXPECT_EQ(left.Minutes(), 5);
    EXPECT_EQ(left.Seconds(), 7);
    EXPECT_DOUBLE_EQ(left.TotalSeconds(), 93907);
    EXPECT_DOUBLE_EQ(left.TotalMinutes(), 93907 / 60.0);
    EXPECT_DOUBLE_EQ(left.TotalHours(), 93907 / 3600.0);
    EXPECT_DOUBLE_EQ(left.TotalDays(), 93907 / 86400.0);
    // Parts are cut toward zero and each carries the sign: -90 seconds are -1 minute and -30
    // seconds, not -2 minutes and +30.
    TimeSpan back = -TimeSpan::FromSeconds(90);
    EXPECT_EQ(back.Minutes(), -1);
    EXPECT_EQ(back.Seconds(), -30);
    EXPECT_LT(DateTime(2026, 1, 1), DateTime(2026, 1, 2));
    EXPECT_EQ(DateTime(2026, 1, 1, 0, 0, 0, DateTimeKind::Utc), DateTime(2026, 1, 1)); // kind is not compared
    // So many days have no 64-bit tick count; the conversion must be refused, as casting such a
    // double to an integer is undefined.
    EXPECT_THROW(TimeSpan::FromDays(1e300), std::out_of_range);
}

// The raw form packs the kind into the top two bits and the ticks into the lower 62. This works
// because the largest tick count is below 2^62, so the two parts cannot overlap.
TEST(DateTimeTest, RawFormKeepsKindBits) {
    DateTime when(2026, 12, 23, 10, 0, 0);
    for (DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
        DateTime d = DateTime::SpecifyKind(when, kind);
        int64_t raw = d.ToRaw();
        // The cast to unsigned makes the shift bring in zeros; a raw value with bit 63 set is
        // negative, and a signed shift would fill it with ones.
        EXPECT_EQ(static_cast<uint64_t>(raw) >> 62, static_cast<uint64_t>(kind));
        EXPECT_EQ(raw & 0x3FFF'FFFF'FFFF'FFFFll, when.Ticks());
        auto back = DateTime::FromRaw(raw);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Kind(), kind);
        EXPECT_EQ(back->ToRaw(), raw);
    }
    // Kind bits 3 (local, first pass through a repeated hour) read as Local and write back unchanged.
    int64_t ambiguous = static_cast<int64_t>(0xC000'0000'0000'0000ull | static_cast<uint64_t>(when.Ticks()));
    ASSERT_TRUE(DateTime::FromRaw(ambiguous));
    EXPECT_EQ(DateTime::FromRaw(ambiguous)->Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::FromRaw(ambiguous)->ToRaw(), ambiguous);
    // Raw values come from stored data, so a tick count past the maximum gives an empty result
    // here, whereas the constructor throws.
    EXPECT_FALSE(DateTime::FromRaw(DateTime::MaxTicks + 1));
    EXPECT_FALSE(DateTime::FromRaw(0x3FFF'FFFF'FFFF'FFFFll));
}

// ToBinary differs from ToRaw only for Local values: it stores the UTC ticks, so that the value
// names the same instant when read in another zone.
TEST_F(DateTimeZoneTest, BinaryFormMovesLocalTimesBetweenZones) {
    UseZone(Tokyo);
    DateTime utc(2026, 12, 23, 1, 0, 0, DateTimeKind::Utc);
    DateTime unspecified(2026, 12, 23, 1, 0, 0);
    EXPECT_EQ(utc.ToBinary(), utc.ToRaw());
    EXPECT_EQ(unspecified.ToBinary(), unspecified.ToRaw());
    EXPECT_EQ(DateTime::FromBinary(utc.ToBinary())->Kind(), DateTimeKind::Utc);

    DateTime tokyo(2026, 12, 23, 10, 0, 0, DateTimeKind::Local);
    int64_t bin = tokyo.ToBinary();
    // 10:00 in Tokyo is 01:00 UTC, so the stored ticks are those of utc with the top bit marking
    // the value as local.
    EXPECT_EQ(static_cast<uint64_t>(bin), 0x8000'0000'0000'0000ull | static_cast<uint64_t>(utc.Ticks()));
    EXPECT_EQ(*DateTime::FromBinary(bin), tokyo);

    UseZone(NewYork);
    // 01:00 UTC on the 23rd is 20:00 on the 22nd in New York, five hours behind.
    auto there = DateTime::FromBinary(bin);
    ASSERT_TRUE(there);
    EXPECT_EQ(there->Kind(), DateTimeKind::Local);
    EXPECT_EQ(*there, DateTime(2026, 12, 22, 20, 0, 0)); // the same instant on the other side
    EXPECT_FALSE(DateTime::FromBinary(static_cast<int64_t>(0x3FFF'FFFF'FFFF'FFFFull)));
}

// Covers both offsets of the zone, the repeated hour in autumn and the skipped hour in spring. In
// the skipped hour, 02:30 is read at UTC-5 and gives 07:30 UTC.
TEST_F(DateTimeZoneTest, LocalAndUniversalTime) {
    UseZone(NewYork);
    DateTime summer(2026, 7, 1, 12, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(summer.ToLocalTime(), DateTime(2026, 7, 1, 8, 0, 0));
    EXPECT_EQ(summer.ToLocalTime().Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime(2026, 1, 1, 12, 0, 0).ToLocalTime(),
              DateTime(2026, 1, 1, 7, 0, 0)); // Unspecified as UTC
    EXPECT_EQ(DateTime(2026, 1, 1, 7, 0, 0).ToUniversalTime(), DateTime(2026, 1, 1, 12, 0, 0)); // ...as local
    // A Utc value comes back unchanged. Raw forms are compared because == would miss a changed
    // kind.
    EXPECT_EQ(summer.ToUniversalTime().ToRaw(), summer.ToRaw());
    EXPECT_EQ(summer.ToLocalTime().LocalUtcOffset(), TimeSpan(-4, 0, 0));

    // 01:30 happens twice on 1 November; each instant comes back exactly, also through binary.
    for (int hour : {5, 6}) {
        // 05:30 UTC is 01:30 at UTC-4, the first pass, and 06:30 UTC is 01:30 at UTC-5, the
        // second. Both give equal local ticks, so the value itself must remember which pass it
        // belongs to, or one of the two would return an hour off.
        DateTime instant(2026, 11, 1, hour, 30, 0, DateTimeKind::Utc);
        DateTime local = instant.ToLocalTime();
        EXPECT_EQ(local, DateTime(2026, 11, 1, 1, 30, 0));
        EXPECT_EQ(local.ToUniversalTime(), instant);
        EXPECT_EQ(DateTime::FromBinary(local.ToBinary())->ToUniversalTime(), instant);
        EXPECT_EQ(DateTime::FromRaw(local.ToRaw())->ToUniversalTime(), instant);
    }
    // 02:30 on 8 March does not exist; it reads with the standard offset.
    EXPECT_EQ(DateTime(2026, 3, 8, 2, 30, 0, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2026, 3, 8, 7, 30, 0));
}

TEST(DateTimeTest, Text) {
    DateTime d(2026, 12, 23, 22, 5, 9, 42, DateTimeKind::Utc);
    EXPECT_EQ(d.ToString(), "12/23/2026 22:05:09");
    EXPECT_EQ(DateTime().ToString(), "01/01/0001 00:00:00");
    // One character alone picks a standard format and anything longer is a custom pattern, so "d"
    // gives the whole date and "%d" only the day. F digits drop trailing zeros where f digits keep
    // them. A pattern that cannot be used falls back to the default text.
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"yyyy-MM-dd", "2026-12-23"},
        {"HH:mm:ss", "22:05:09"},
        {"dd/MM/yyyy", "23/12/2026"},
        {"h:mm tt", "10:05 PM"},
        {"d MMM yy", "23 Dec 26"},
        {"dddd, MMMM d", "Wednesday, December 23"},
        {"HH:mm:ss.fff", "22:05:09.042"},
        {"ss.FFFFFFF", "09.042"},
        {"'at' H\\h", "at 22h"},
        {"%d", "23"},
        {"zzz K", "+00:00 Z"},
        {"o", "2026-12-23T22:05:09.0420000Z"},
        {"s", "2026-12-23T22:05:09"},
        {"d", "12/23/2026"},
        {"", "12/23/2026 22:05:09"},
        {"Q", "12/23/2026 22:05:09"},     // unknown standard format: default text
        {"'open", "12/23/2026 22:05:09"}, // unterminated quote
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.ToString(c.format), c.expected) << c.format;
    // With no fraction left to show, FFF also removes the point before it.
    EXPECT_EQ(DateTime(2026, 1, 2).ToString("ss.FFF"), "00");
    // TryFormat reports a bad pattern instead of falling back. Nine digits are more than the seven
    // a tick can fill.
    EXPECT_FALSE(d.TryFormat("fffffffff"));
}

TEST(DateTimeTest, ParseReadsWhatToStringWrites) {
    // The default text holds neither fraction nor kind, so these values have whole seconds and
    // come back as Unspecified.
    for (DateTime d : {DateTime(), DateTime(2026, 12, 23, 22, 5, 9), DateTime(1999, 1, 1),
                       DateTime(9999, 12, 31, 23, 59, 59)}) {
        auto back = DateTime::TryParse(d.ToString());
        ASSERT_TRUE(back) << d.ToString();
        EXPECT_EQ(*back, d);
        EXPECT_EQ(back->Kind(), DateTimeKind::Unspecified);
    }
    // Fraction digits count from the left: .1234567 is 1,234,567 ticks and .5 is 500 ms. With AM
    // and PM, 12 AM is hour 0 and 10 PM is hour 22.
    struct Case {
        const char* text;
        DateTime expected;
    } cases[] = {
        {"2026-12-23", DateTime(2026, 12, 23)},
        {"  2026-12-23T10:00:00  ", DateTime(2026, 12, 23, 10, 0, 0)},
        {"2026-12-23 10:00", DateTime(2026, 12, 23, 10, 0, 0)},
        {"12/23/2026 10:00:00 PM", DateTime(2026, 12, 23, 22, 0, 0)},
        {"12/23/2026 12:00:00 AM", DateTime(2026, 12, 23)},
        {"1/5/2026 9:03:07 am", DateTime(2026, 1, 5, 9, 3, 7)},
        {"2026-12-23T10:00:00.1234567", DateTime(DateTime(2026, 12, 23, 10, 0, 0).Ticks() + 1234567)},
        {"2026-12-23T10:00:00.5", DateTime(2026, 12, 23, 10, 0, 0, 500)},
    };
    for (const Case& c : cases) {
        auto got = DateTime::TryParse(c.text);
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(*got, c.expected) << c.text;
    }
}

TEST_F(DateTimeZoneTest, ParseWithZoneGivesLocalTime) {
    UseZone(Tokyo);
    auto z = DateTime::TryParse("2026-12-23T10:00:00Z");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->Kind(), DateTimeKind::Local);
    EXPECT_EQ(*z, DateTime(2026, 12, 23, 19, 0, 0));
    EXPECT_EQ(z->ToUniversalTime(), DateTime(2026, 12, 23, 10, 0, 0));
    // 10:00 at +03:00 is 07:00 UTC, which is 16:00 in Tokyo. The next one, without a colon in its
    // offset, is 11:30 UTC and so 20:30.
    EXPECT_EQ(*DateTime::TryParse("2026-12-23T10:00:00+03:00"), DateTime(2026, 12, 23, 16, 0, 0));
    EXPECT_EQ(*DateTime::TryParse("2026-12-23T10:00:00-0130"), DateTime(2026, 12, 23, 20, 30, 0));
    // A Local value survives its own round-trip text ("o") across the parse.
    DateTime local(2026, 6, 1, 8, 30, 0, DateTimeKind::Local);
    EXPECT_EQ(*DateTime::TryParse(local.ToString("o")), local);
}

// Bad text gives an empty result and no exception. The slash form puts the month first, so 13/01
// fails, and eight fraction digits are one too many for ticks. The last text is well formed, but
// its offset moves it an hour before the first representable instant.
TEST(DateTimeTest, ParseRejectsBadText) {
    for (const char* bad : {"", "   ", "hello", "13/01/2026 00:00:00", "02/30/2026 00:00:00", "12/23/26",
                            "2026-12-23T25:00:00", "2026-12-23T10:60:00", "12/23/2026 10:00:00 junk",
                            "2026-12-23T10:00:00+15:00", "0000-01-01", "12/23/2026 13:00:00 PM",
                            "2026-12-23T10:00:00.12345678", "2026-12/23", "0001-01-01T00:00:00+01:00"}) {
        EXPECT_FALSE(DateTime::TryParse(bad)) << bad;
    }
}

TEST(DateTimeTest, TimeSpanText) {
    EXPECT_EQ(TimeSpan(1, 30, 0).ToString(), "01:30:00");
    // Days are set off by a point and a fraction is written with seven digits; both are left out
    // when they are zero, as in the line above.
    EXPECT_EQ(TimeSpan(1, 2, 3, 4, 500).ToString(), "1.02:03:04.5000000");
    EXPECT_EQ(TimeSpan::FromSeconds(-90).ToString(), "-00:01:30");
    EXPECT_EQ(TimeSpan(2, 5, 0).ToString("hh\\:mm\\:ss"), "02:05:00");
    EXPECT_EQ(TimeSpan(0, 4, 7).ToString("mm':'ss"), "04:07");
    // The percent sign lets a single s stand as a custom pattern, and FFF shortens 250 to 25.
    EXPECT_EQ(TimeSpan(0, 0, 0, 7, 250).ToString("%s\\.FFF"), "7.25");
    EXPECT_EQ(TimeSpan(1, 2, 3, 4).ToString("g"), "1:2:03:04");
    EXPECT_FALSE(TimeSpan(1, 0, 0).TryFormat("hh:mm")); // literals must be escaped, as in .NET
}

TEST_F(DateTimeZoneTest, SystemClockCanBeSetAndAdvanced) {
    UseZone(Tokyo);
    DateTime start(2026, 12, 23, 10, 0, 0, DateTimeKind::Utc);
    SystemClock::Set(start);
    EXPECT_TRUE(SystemClock::IsSet());
    EXPECT_EQ(SystemClock::UtcNow(), start);
    EXPECT_EQ(SystemClock::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(SystemClock::Now(), DateTime(2026, 12, 23, 19, 0, 0));
    EXPECT_EQ(SystemClock::Now().Kind(), DateTimeKind::Local);
    // 10:00 plus 5.5 hours is 15:30 UTC, or 00:30 on the 24th in Tokyo. Today must follow the
    // local date, while in UTC it is still the 23rd.
    SystemClock::Advance(TimeSpan::FromHours(5.5));
    EXPECT_EQ(SystemClock::Now(), DateTime(2026, 12, 24, 0, 30, 0));
    EXPECT_EQ(SystemClock::Today(), DateTime(2026, 12, 24));
    SystemClock::Set(DateTime(2026, 1, 1, 9, 0, 0, DateTimeKind::Local)); // local values are converted
    EXPECT_EQ(SystemClock::UtcNow(), DateTime(2026, 1, 1, 0, 0, 0));
    // Advancing past the end stops at the largest value, unlike AddTicks, which throws.
    SystemClock::Advance(TimeSpan::MaxValue());
    EXPECT_EQ(SystemClock::UtcNow(), DateTime::MaxValue());

    SystemClock::UseRealClock();
    EXPECT_FALSE(SystemClock::IsSet());
    auto osSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // osSeconds is cut to whole seconds, so a drift of up to one second is normal; the limit of
    // five leaves room for a slow machine.
    double drift = (SystemClock::UtcNow() - DateTime(DateTime::UnixEpochTicks)).TotalSeconds() - osSeconds;
    EXPECT_LT(std::abs(drift), 5.0);
    // Advance works on the running clock too, as a shift of 86400 seconds. The system time was
    // read before this, hence the same tolerance.
    SystemClock::Advance(TimeSpan::FromDays(1));
    drift = (SystemClock::UtcNow() - DateTime(DateTime::UnixEpochTicks)).TotalSeconds() - osSeconds;
    EXPECT_NEAR(drift, 86400, 5.0);
}

} // namespace
