// `starfall events` over a log with rotated files and a damaged line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../../app/EventsCommand.h"
#include "services/EventLog.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {
// Builds one log record, ending in a newline, with a fixed date and session. Nothing is escaped:
// `rest` goes in as raw JSON, which lets a test pass a deliberately cut-off piece.
std::string Line(const std::string& time, const std::string& kind, const std::string& name,
                 const std::string& rest) {
    return "{\"time\":\"2025-01-31T" + time + "Z\",\"session\":\"s1\",\"kind\":\"" + kind + "\",\"name\":\"" +
           name + "\"," + rest + "}\n";
}
// `params` is the text of a JSON object, spliced in as it is.
std::string Event(const std::string& time, const std::string& name, const std::string& params = "{}") {
    return Line(time, "event", name, "\"params\":" + params);
}
// The value is quoted here but not escaped, so pass plain text without quotes or backslashes.
std::string Property(const std::string& time, const std::string& name, const std::string& value) {
    return Line(time, "user_property", name, "\"value\":\"" + value + "\"");
}

// Each test works in a folder named after itself, so the tests share no log files.
class EventsCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = (fs::temp_directory_path() /
                  ("starfall-events-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                     .string();
        // Clears what a run that died before TearDown may have left.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Oldest in events.2, newest in events.jsonl; events.10 would sort before events.2 as text.
        Spit(folder + "/events.2.jsonl", Event("09:00:00.000", "ad_inter_show", R"({"level":{"int":3}})") +
                                             Property("09:00:00.100", "Type", "New"));
        Spit(folder + "/events.1.jsonl", Event("09:01:00.000", "ad_inter_show") + "{\"time\":\"broken\n" +
                                             "[1,2]\n" +
                                             Event("09:01:01.000", "ad_reward_show",
                                                   R"({"ratio":{"double":2.0},"placement":{"text":"3"}})"));
        // Line closes only one brace after `"x":`, so the fourth record lacks both a value and its
        // outer brace.
        Spit(folder + "/events.jsonl", Property("09:02:00.000", "Type", "Update") +
                                           Event("09:02:01.000", "dofetchremotedata_success") +
                                           Event("09:02:02.000", "ad_inter_show") +
                                           Line("09:02:03.000", "event", "truncated", "\"params\":{\"x\":"));
        // The part after `events.` is not a number. Were this file read, its text would add a
        // complaint to the three the first test allows.
        Spit(folder + "/events.x.jsonl", "not ours\n");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Replaces `out` and `err` on each call. The folder option goes last, so a trailing `--last`
    // would be followed by `--data-dir` rather than by nothing.
    int Run(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back(folder);
        std::ostringstream o, e;
        int rc = RunEvents(args, o, e);
        out = o.str();
        err = e.str();
        return rc;
    }
    std::vector<std::string> OutLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    std::string folder, out, err;
};

TEST_F(EventsCommand, LastShowsTheNewestEntriesAcrossRotatedFilesInOrder) {
    // Of the seven good records, the last four are one from events.1 and all three from
    // events.jsonl. The double 2.0 keeps its decimal and the text "3" its quotes, so neither reads
    // as a whole number.
    ASSERT_EQ(Run({"--last", "4"}), 0) << err;
    EXPECT_EQ(OutLines(), (std::vector<std::string>{
                              "2025-01-31 09:01:01.000  ad_reward_show ratio=2.0 placement=\"3\"",
                              "2025-01-31 09:02:00.000  user property Type = \"Update\"",
                              "2025-01-31 09:02:01.000  dofetchremotedata_success",
                              "2025-01-31 09:02:02.000  ad_inter_show",
                          }));
    // Every damaged line is named and skipped; nothing else is.
    EXPECT_NE(err.find("events.1.jsonl line 2"), std::string::npos) << err;
    EXPECT_NE(err.find("events.1.jsonl line 3"), std::string::npos) << err;
    EXPECT_NE(err.find("events.jsonl line 4"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;

    ASSERT_EQ(Run({}), 0);
    auto all = OutLines();
    // Two from events.2, two from events.1 and three from events.jsonl.
    ASSERT_EQ(all.size(), 7u); // fewer than the default 20: all of them, the oldest first
    EXPECT_EQ(all[0], "2025-01-31 09:00:00.000  ad_inter_show level=3");
}

TEST_F(EventsCommand, SummaryCountsEventsByNameAndKeepsTheLatestUserProperty) {
    ASSERT_EQ(Run({"--summary"}), 0) << err;
    // Each of the three files holds one ad_inter_show. The two user properties are left out of the
    // five events, and Update replaces the older New.
    EXPECT_EQ(out, "Events: 5 in 1 session\n"
                   "  3  ad_inter_show\n"
                   "  1  ad_reward_show\n"
                   "  1  dofetchremotedata_success\n"
                   "User properties (latest):\n"
                   "  Type = \"Update\"  (2025-01-31 09:02:00.000)\n");
}

TEST_F(EventsCommand, ReadsWhatTheServiceWrites) {
    // The folder goes too, so the service has to make it again.
    fs::remove_all(folder);
    {
        auto log = MakeEventLog(folder, {});
        // The event is written before the property: `--last 1` shows just the property, and
        // `--last 2` reaches back to the event.
        log->LogEvent("level_up",
                      {{"level", int64_t{2}}, {"character", std::string("cat")}, {"value", 0.25}});
        log->SetUserProperty("is_removed_ads", "True");
    }
    ASSERT_EQ(Run({"--last", "1"}), 0) << err;
    EXPECT_NE(out.find("user property is_removed_ads = \"True\""), std::string::npos) << out;
    ASSERT_EQ(Run({"--last", "2"}), 0) << err;
    EXPECT_NE(out.find("level_up level=2 character=\"cat\" value=0.25"), std::string::npos) << out;
    EXPECT_TRUE(err.empty()) << err;
}

TEST_F(EventsCommand, RefusesBadArgumentsAndCopesWithNoLog) {
    // `5x` starts with a valid number, and the twenty nines exceed even an unsigned 64-bit
    // integer.
    const std::vector<std::vector<std::string>> bad = {
        {"--last", "0"},
        {"--last", "-3"},
        {"--last", "ten"},
        {"--last", "5x"},
        {"--last", "99999999999999999999"},
        {"--summary", "--last", "3"},
        {"--bogus"},
    };
    for (const auto& args : bad) {
        EXPECT_EQ(Run(args), 2) << args[0];
        EXPECT_FALSE(err.empty());
    }
    std::ostringstream o, e;
    // Called directly, because Run would put more arguments after `--last`.
    EXPECT_EQ(RunEvents({"--last"}, o, e), 2);

    fs::remove_all(folder);
    fs::create_directories(folder);
    // An existing folder without a log is a normal, empty answer with exit 0; a missing folder
    // gives 1, and bad arguments gave 2 above.
    EXPECT_EQ(Run({"--summary"}), 0);
    EXPECT_NE(out.find("No events recorded"), std::string::npos);
    fs::remove_all(folder);
    EXPECT_EQ(Run({}), 1);
    EXPECT_NE(err.find("no data folder"), std::string::npos);
}
} // namespace
