/*
 * Table-driven checks of three text helpers: names and ids cut from paths, enum values parsed from
 * text, and dates and count-downs. The string helpers need no engine, and the date tests fix the
 * clock so the expected texts stay constant. Shot serves only as a sample enum for the parser.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/time/SystemClock.h"
#include "game/core/DateTimeConverter.h"
#include "game/core/FileUtils.h"
#include "game/core/StringExtend.h"

namespace {
// Powers of two, so that a list of names can be combined into one value.
enum class Shot { None = 0, Single = 1, Spread = 2, Circle = 4 };
} // namespace

// A specialisation has to sit outside the unnamed namespace and come before the first ToEnum call
// on Shot, which is why the namespace closes and reopens around it.
template <> struct EnumNames<Shot> {
    static constexpr std::string_view typeName = "Shot";
    static constexpr std::pair<std::string_view, Shot> values[] = {
        {"None", Shot::None}, {"Single", Shot::Single}, {"Spread", Shot::Spread}, {"Circle", Shot::Circle}};
};

namespace {
TEST(FileUtilsTest, NamesAndIdsFromPaths) {
    struct Case {
        const char* input;
        const char* name;
        const char* id;
    };
    // The name ends at the first dot of the last path part, and without a dot both results are
    // empty. In the id a run of other characters becomes one underscore: " - " turns into "_".
    const Case cases[] = {
        {"music/My Song - Live.mp3", "My Song - Live", "My_Song_Live"},
        {"https://cdn.example/a/b/track-01.final.ogg", "track-01", "track_01"},
        {"https://cdn.example/a/b/lo-fi beat.ogg?x=1", "lo-fi beat", "lo_fi_beat"},
        {"folder/noextension", "", ""},
        {"folder.v2/noextension", "", ""},
        {"  spaced .png", "spaced", "spaced"},
        {"plain.txt", "plain", "plain"},
        {"", "", ""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(FileUtils::GetNameByPath(c.input), c.name) << c.input;
        EXPECT_EQ(FileUtils::GetIdByPath(c.input), c.id) << c.input;
    }
}

TEST(StringExtendTest, ToEnumByNameOrNumberElseLoggedDefault) {
    struct Case {
        const char* text;
        Shot expected;
        bool logged;
    };
    // "Single, Spread" gives 1 | 2 = 3, which has no name of its own. Empty text takes the default
    // silently, while blank text logs an error.
    const Case cases[] = {
        {"Spread", Shot::Spread, false},
        {" Circle ", Shot::Circle, false},
        {"4", Shot::Circle, false},
        {"Single, Spread", static_cast<Shot>(3), false},
        {"", Shot::Single, false},
        {"spread", Shot::Single, true},
        {"Laser", Shot::Single, true},
        {"   ", Shot::Single, true},
        {"99999999999999999999", Shot::Single, true},
        {"Single,", Shot::Single, true},
    };
    for (auto& c : cases) {
        // A fresh capture for each case, so an earlier error cannot count for this one.
        LogCapture log;
        EXPECT_EQ(StringExtend::ToEnum(c.text, Shot::Single), c.expected) << c.text;
        EXPECT_EQ(log.Contains(LogLevel::Error, std::string("Cannot Parse '") + c.text + "' to enum 'Shot'"),
                  c.logged)
            << c.text;
    }
}

class DateTimeConverterTest : public ::testing::Test {
  protected:
    // The clock is global, so the destructor has to hand back the real one.
    DateTimeConverterTest() { SystemClock::Set(DateTime(2026, 3, 14, 9, 30, 0, DateTimeKind::Utc)); }
    ~DateTimeConverterTest() override { SystemClock::UseRealClock(); }
};

TEST_F(DateTimeConverterTest, CountDownShowsWhatIsLeft) {
    DateTime now = SystemClock::Now();
    struct Case {
        TimeSpan ahead;
        const char* text;
    };
    // Hours appear only when there are any: 247 seconds is 4 * 60 + 7, shown as "04:07". A
    // remaining 400 ms still shows "00:00", but zero or a past moment gives an empty text.
    const Case cases[] = {
        {TimeSpan::FromSeconds(90), "01:30"},
        {TimeSpan(2, 5, 0), "02:05:00"},
        {TimeSpan::FromSeconds(247), "04:07"},
        {TimeSpan::FromMilliseconds(400), "00:00"},
        {TimeSpan(0, 26, 1, 2, 0), "02:01:02"}, // whole days are not shown
        {TimeSpan::Zero(), ""},
        {TimeSpan::FromSeconds(-5), ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(DateTimeConverter::ToCountDown(now + c.ahead), c.text) << c.text;
    // A UTC moment counts from UTC now, not from the local wall clock.
    EXPECT_EQ(DateTimeConverter::ToCountDown(SystemClock::UtcNow() + TimeSpan::FromSeconds(90)), "01:30");
}

TEST_F(DateTimeConverterTest, UnreadableTextGivesTheFirstOf1999) {
    EXPECT_EQ(DateTimeConverter::ToDateTime("03/14/2026 09:30:00"), DateTime(2026, 3, 14, 9, 30, 0));
    EXPECT_EQ(DateTimeConverter::ToDateTime("2026-03-14"), DateTime(2026, 3, 14));
    // The last text has the right form but an impossible month, day and hour.
    for (const char* bad : {"", "yesterday", "13/45/2026 99:00:00"})
        EXPECT_EQ(DateTimeConverter::ToDateTime(bad), DateTime(1999, 1, 1, 0, 0, 0)) << bad;
}
} // namespace
