// What the command line accepts and what it refuses before a run starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../app/CommandLine.h"

namespace {

// One row of the table below. The error is matched by a piece of its text, so the rest of the
// message can be reworded without touching the rows.
struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string errorPart; // a piece of the error line when refused
};

// Puts the arguments on one line to name the row in a failure message. The space goes in front of
// an argument once there is text before it, so the line does not start with one.
std::string Join(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args)
        s += (s.empty() ? "" : " ") + a;
    return s;
}

// Each row is parsed on its own, so no row depends on what an earlier one set. The limits are
// tested from both sides: 64 passes and 63 fails, 8192 passes and 8193 fails, 604800 (7 * 24 *
// 3600) passes and 604801 fails.
TEST(CommandLine, AcceptsWhatAScreenAndAClockCanDoAndRefusesTheRest) {
    const std::vector<Case> cases = {
        // --window: whole pixels, each side within 64..8192.
        {{"--window", "540x960"}, true, ""},
        {{"--window", "64x64"}, true, ""},
        {{"--window", "8192x8192"}, true, ""},
        {{"--window", "nan"}, false, "--window"},
        {{"--window", "nanxnan"}, false, "--window"},
        {{"--window", "infx960"}, false, "--window"},
        {{"--window", "1e10x960"}, false, "--window"},
        {{"--window", "32767x100"}, false, "--window"},
        {{"--window", "40000x40000"}, false, "--window"},
        {{"--window", "8193x960"}, false, "--window"},
        {{"--window", "63x960"}, false, "--window"},
        {{"--window", "-540x960"}, false, "--window"},
        {{"--window", "540x-960"}, false, "--window"},
        {{"--window", "0x0"}, false, "--window"},
        {{"--window", "540.5x960"}, false, "--window"},
        {{"--window", "540x960junk"}, false, "--window"},
        {{"--window", "540x960x2"}, false, "--window"},
        {{"--window", " 540x960"}, false, "--window"},
        {{"--window", "+540x960"}, false, "--window"},
        {{"--window", "540"}, false, "--window"},
        {{"--window", "x960"}, false, "--window"},
        {{"--window", "99999999999999999999x960"}, false, "--window"},
        {{"--window"}, false, "--window needs a value"},
        // --duration: finite seconds from 0 to a week.
        {{"--duration", "0"}, true, ""},
        {{"--duration", "2.5"}, true, ""},
        {{"--duration", "1e3"}, true, ""},
        {{"--duration", "604800"}, true, ""},
        {{"--duration", "604801"}, false, "--duration"},
        {{"--duration", "nan"}, false, "--duration"},
        {{"--duration", "inf"}, false, "--duration"},
        {{"--duration", "-inf"}, false, "--duration"},
        {{"--duration", "1e308"}, false, "--duration"},
        {{"--duration", "1e400"}, false, "--duration"},
        {{"--duration", "-1"}, false, "--duration"},
        {{"--duration", "0x10"}, false, "--duration"},
        {{"--duration", "5s"}, false, "--duration"},
        {{"--duration", " 5"}, false, "--duration"},
        {{"--duration", ""}, false, "--duration"},
        // --seed: a whole number that fits 64 bits.
        {{"--seed", "0"}, true, ""},
        {{"--seed", "18446744073709551615"}, true, ""},
        {{"--seed", "18446744073709551616"}, false, "--seed"},
        {{"--seed", "-1"}, false, "--seed"},
        {{"--seed", "+1"}, false, "--seed"},
        {{"--seed", "1.5"}, false, "--seed"},
        {{"--seed", "12ab"}, false, "--seed"},
        {{"--seed", ""}, false, "--seed"},
        // --screenshot FILE@SECONDS: seconds as for --duration, and not after the run's end.
        {{"--screenshot", "shot.png@5"}, true, ""},
        {{"--screenshot", "a@b.png@0"}, true, ""},
        {{"--duration", "5", "--screenshot", "end.png@5"}, true, ""},
        {{"--screenshot", "shot.png@nan"}, false, "--screenshot"},
        {{"--screenshot", "shot.png@inf"}, false, "--screenshot"},
        {{"--screenshot", "shot.png@1e308"}, false, "--screenshot"},
        {{"--screenshot", "shot.png@-1"}, false, "--screenshot"},
        {{"--screenshot", "shot.png@"}, false, "--screenshot"},
        {{"--screenshot", "shot.png"}, false, "--screenshot"},
        {{"--screenshot", "@5"}, false, "--screenshot"},
        {{"--duration", "5", "--screenshot", "late.png@6"}, false, "after the end of the run"},
        {{"--screenshot", "late.png@6", "--duration", "5"}, false, "after the end of the run"},
        // Paths may not be empty: an empty one would quietly mean none, or the default.
        {{"--report", ""}, false, "--report needs a path"},
        {{"--data-dir", ""}, false, "--data-dir needs a path"},
        {{"--report", "r.json", "--data-dir", "d"}, true, ""},
        {{"--bogus"}, false, "unknown option"},
    };
    for (const auto& c : cases) {
        CommandLine cl = ParseCommandLine(c.args);
        // Stays in force until the end of this pass of the loop, so a failure in either branch
        // names its arguments.
        SCOPED_TRACE(Join(c.args));
        if (c.ok) {
            // Comparing with the empty string, rather than testing empty(), prints the unexpected
            // message when this fails.
            EXPECT_EQ(cl.error, "");
        } else {
            // An empty errorPart would be found in every string, so a refused row must name a
            // piece of text or it checks nothing.
            EXPECT_NE(cl.error.find(c.errorPart), std::string::npos) << cl.error;
        }
    }
}

// The table above only looks at the error; here the parsed values themselves are compared, with
// several options given in one call.
TEST(CommandLine, KeepsTheValuesItAccepts) {
    CommandLine cl =
        ParseCommandLine({"--window", "720x1280", "--duration", "2.5", "--seed", "18446744073709551615",
                          "--screenshot", "a@b.png@1.5", "--report", "r.json"});
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.options.width, 720);
    EXPECT_EQ(cl.options.height, 1280);
    EXPECT_DOUBLE_EQ(cl.options.duration, 2.5);
    EXPECT_TRUE(cl.options.hasSeed);
    // The largest 64-bit value would not survive a detour through a signed integer or a double, so
    // it shows that the seed is read as unsigned all the way.
    EXPECT_EQ(cl.options.seed, 18446744073709551615ull);
    // An assertion, not an expectation, because the next lines index the first element.
    ASSERT_EQ(cl.options.screenshots.size(), 1u);
    EXPECT_EQ(cl.options.screenshots[0].first, "a@b.png");
    EXPECT_DOUBLE_EQ(cl.options.screenshots[0].second, 1.5);
    EXPECT_EQ(cl.options.report, "r.json");
}

// Nobody closes a headless run: without --duration it ends with its last screenshot. A windowed
// run, or one with a duration of its own, keeps going as asked.
TEST(CommandLine, AHeadlessRunWithScreenshotsEndsAfterTheLast) {
    // The expected duration is -1 where nothing sets an end. 0 is a real duration, as the row with
    // a screenshot at 0 shows, so the two must not be mixed up. The first row gives its later
    // screenshot first, so the end has to be the greatest time (3), not the last one named (1.5).
    // The second row puts --headless after the screenshot, so the order of the options must not
    // matter.
    const struct {
        std::vector<std::string> args;
        double duration;
    } cases[] = {
        {{"--headless", "--screenshot", "a.png@3", "--screenshot", "b.png@1.5"}, 3},
        {{"--screenshot", "a.png@3", "--headless"}, 3},
        {{"--headless", "--screenshot", "a.png@0"}, 0},
        {{"--headless", "--duration", "8", "--screenshot", "a.png@3"}, 8},
        {{"--screenshot", "a.png@3"}, -1},
        {{"--headless"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Join(c.args));
        CommandLine cl = ParseCommandLine(c.args);
        ASSERT_EQ(cl.error, "");
        EXPECT_DOUBLE_EQ(cl.options.duration, c.duration);
    }
}

// An empty command line gives the defaults first, so the values checked afterwards are known to
// come from the flags. The seed in the same call still has to reach the engine's options.
TEST(CommandLine, GameFlagsGoToTheGameNotTheEngine) {
    CommandLine plain = ParseCommandLine({});
    EXPECT_EQ(plain.game.lang, "");
    EXPECT_FALSE(plain.game.autoplay);
    CommandLine cl = ParseCommandLine({"--lang", "zh-CN", "--autoplay", "--seed", "3"});
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.game.lang, "zh-CN");
    EXPECT_TRUE(cl.game.autoplay);
    EXPECT_EQ(cl.options.seed, 3u);
    EXPECT_EQ(ParseCommandLine({"--lang"}).error, "--lang needs a value");
}

// The value starts with an escape sequence that would clear a terminal and is 5004 bytes long. The
// error has to be there, but without the escape byte and in under 300 bytes, so that printing it
// leaves the terminal as it was.
TEST(CommandLine, ErrorLinesShowTheValueShortAndWithoutControlBytes) {
    std::string hostile = "\x1b[2J" + std::string(5000, '9');
    CommandLine cl = ParseCommandLine({"--window", hostile});
    ASSERT_FALSE(cl.error.empty());
    EXPECT_EQ(cl.error.find('\x1b'), std::string::npos);
    EXPECT_LT(cl.error.size(), 300u);
}

} // namespace
