// The local event log: what a line holds, rotation, the switch and a writer that falls behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "services/EventLog.h"
#include "support/test_files.h"

namespace fs = std::filesystem;
using CloudServices::Params;

namespace {
// Gives each test a folder of its own, named after the running test, so tests that all write
// events.jsonl do not read each other's lines.
class EventLogFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = (fs::temp_directory_path() /
                  ("starfall-eventlog-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                     .string();
        // Clears what an earlier run may have left if it died before TearDown. Old lines would be
        // appended to and would upset the line counts below.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // The loggers are locals of the test bodies, so they are destroyed, with their last flush,
    // before the folder is removed here.
    void TearDown() override { fs::remove_all(folder); }

    // Parses a log file line by line. An empty file gives an empty list, while a blank line fails
    // to parse and throws, so the line counts in the tests also prove that nothing stray was
    // written.
    std::vector<nlohmann::json> Lines(const std::string& file = "events.jsonl") const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(Slurp(folder + "/" + file));
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line)); // throws on a torn or glued line
        return lines;
    }

    std::string folder;
};

TEST_F(EventLogFile, EventsAndUserPropertiesKeepTheirTypesAndOrderAcrossFlushes) {
    auto log = MakeEventLog(folder, {});
    log->LogEvent("ad_inter_show", Params{{"placement", std::string("pause_home")},
                                          {"level", int64_t{3}},
                                          {"ratio", 3.0},
                                          {"big", int64_t{1} << 40},
                                          {"count_text", std::string("3")}});
    log->SetUserProperty("Type", "New");
    // Splits the four records into two batches: the first two are written here and the last two by
    // the destructor. The order must hold across both.
    log->Flush();
    log->LogEvent("dofetchremotedata_checking", {});
    log->SetUserProperty("is_removed_ads", "False");
    log.reset(); // the destructor flushes what is still queued

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    const auto& first = lines[0];
    EXPECT_EQ(first["kind"], "event");
    EXPECT_EQ(first["name"], "ad_inter_show");
    // Parameters in the order sent, each tagged with its type.
    // nlohmann::json sorts keys on parse; the order is checked on the raw text below.
    EXPECT_EQ(first["params"]["placement"], nlohmann::json({{"text", "pause_home"}}));
    EXPECT_EQ(first["params"]["level"], nlohmann::json({{"int", 3}}));
    EXPECT_TRUE(first["params"]["level"]["int"].is_number_integer());
    // The ratio sent was 3.0. Written as a bare 3 it would parse back as an integer, so the line
    // has to keep it recognisable as a floating point number.
    EXPECT_TRUE(first["params"]["ratio"]["double"].is_number_float());
    // 2 to the power 40 is 1099511627776, which does not fit in 32 bits, so a narrowing anywhere
    // on the way would show here.
    EXPECT_EQ(first["params"]["big"]["int"].get<int64_t>(), int64_t{1} << 40);
    EXPECT_EQ(first["params"]["count_text"], nlohmann::json({{"text", "3"}}));
    std::string raw = Slurp(folder + "/events.jsonl");
    // Compares the offsets of the first appearance of each key in the file. Only the first event
    // carries these keys, so a smaller offset means an earlier place in that line.
    EXPECT_LT(raw.find("\"placement\""), raw.find("\"level\""));
    EXPECT_LT(raw.find("\"level\""), raw.find("\"ratio\""));

    EXPECT_EQ(lines[1]["kind"], "user_property");
    EXPECT_EQ(lines[1]["name"], "Type");
    EXPECT_EQ(lines[1]["value"], "New");
    EXPECT_EQ(lines[2]["name"], "dofetchremotedata_checking");
    EXPECT_TRUE(lines[2]["params"].empty());
    EXPECT_EQ(lines[3]["value"], "False");

    // One session per run, UTC time with milliseconds.
    for (auto& l : lines) {
        EXPECT_EQ(l["session"], lines[0]["session"]);
        std::string t = l["time"];
        // A time such as 2025-01-01T00:00:00.000Z has 24 characters: the date takes 0 to 9, T is
        // at 10, the dot at 19 and Z at 23. The size is asserted first because the indexing below
        // relies on it.
        ASSERT_EQ(t.size(), 24u) << t;
        EXPECT_EQ(t[10], 'T');
        EXPECT_EQ(t[19], '.');
        EXPECT_EQ(t.back(), 'Z');
    }
}

TEST_F(EventLogFile, ANewRunAppendsWithItsOwnSessionAndMendsALineCutByACrash) {
    // The torn line has no newline at its end. The next run has to end it before appending, or
    // event "a" would be glued to it and be lost with it.
    Spit(folder + "/events.jsonl", "{\"time\":\"2025-01-01T00:00:00.000Z\",\"kind\":\"ev"); // torn
    auto first = MakeEventLog(folder, {});
    first->LogEvent("a", {});
    first->Flush();
    std::string session = first->session();
    // Ends the first run before the second opens the same file. The session was copied above
    // because the logger is gone after this.
    first.reset();
    auto second = MakeEventLog(folder, {});
    second->LogEvent("b", {});
    second->Flush();
    EXPECT_NE(second->session(), session);

    // Reads the raw text instead of using Lines(), which would throw on the torn first line.
    std::istringstream in(Slurp(folder + "/events.jsonl"));
    std::vector<std::string> raw;
    for (std::string line; std::getline(in, line);)
        raw.push_back(line);
    ASSERT_EQ(raw.size(), 3u);
    // With exceptions turned off, parse returns a discarded value for bad JSON. The torn line is
    // thus kept as it was, and only separated from what follows.
    EXPECT_TRUE(nlohmann::json::parse(raw[0], nullptr, false).is_discarded());
    EXPECT_EQ(nlohmann::json::parse(raw[1])["name"], "a");
    EXPECT_EQ(nlohmann::json::parse(raw[2])["name"], "b");
}

TEST_F(EventLogFile, BrokenUtf8InATextCostsOnlyTheBadBytes) {
    auto log = MakeEventLog(folder, {});
    // The bytes ff and fe cannot occur in UTF-8, and the c3 below starts a two-byte character that
    // never ends. The parser in Lines() rejects broken UTF-8, so the logger must have replaced or
    // removed such bytes before writing.
    log->LogEvent("ad_init_exception", Params{{"errordescription", std::string("bad \xff\xfe byte")}});
    log->SetUserProperty("Limited", "\xc3");
    // JSON has no way to write infinity as a number. The test asks that the line still parses and
    // keeps its name, and leaves the form of the value open.
    log->LogEvent("after", Params{{"inf", 1.0 / 0.0}});
    log.reset();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["params"]["errordescription"]["text"].get<std::string>().substr(0, 4), "bad ");
    EXPECT_EQ(lines[1]["name"], "Limited");
    EXPECT_EQ(lines[2]["name"], "after");
}

TEST_F(EventLogFile, RotatesAtTheCapKeepingTheSetNumberOfFiles) {
    EventLogService::Options o;
    // Three rotated files and the live one hold at most 4 x 1000 bytes, about 33 lines of 120
    // bytes, so most of the 200 events must be thrown away.
    o.maxFileBytes = 1000;
    o.rotatedFiles = 3;
    auto log = MakeEventLog(folder, o);
    const int total = 200; // about 120 bytes a line: far more than four files hold
    for (int i = 0; i < total; ++i) {
        log->LogEvent("tick", Params{{"i", int64_t{i}}});
        if (i % 7 == 0) log->Flush(); // several writer passes, not one
    }
    log->Flush();

    std::vector<std::string> files;
    for (auto& e : fs::directory_iterator(folder))
        files.push_back(e.path().filename().string());
    // The order of a directory listing is unspecified, so it is sorted before comparing. A digit
    // sorts before "j", which puts events.jsonl last.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"events.1.jsonl", "events.2.jsonl", "events.3.jsonl",
                                               "events.jsonl"}));
    for (auto& f : files)
        EXPECT_LE(fs::file_size(folder + "/" + f), o.maxFileBytes) << f;

    // Oldest to newest, the kept lines are one unbroken run ending at the last event.
    std::vector<int64_t> seen;
    // A higher number means an older file, so reading from 3 down to the live file gives the
    // events in the order they were logged.
    for (auto f : {"events.3.jsonl", "events.2.jsonl", "events.1.jsonl", "events.jsonl"})
        for (auto& l : Lines(f))
            seen.push_back(l["params"]["i"]["int"].get<int64_t>());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), total - 1);
    // A step of exactly one between neighbours shows that no line was lost or written twice where
    // one file ends and the next begins.
    for (size_t k = 1; k < seen.size(); ++k)
        EXPECT_EQ(seen[k], seen[k - 1] + 1);
    EXPECT_GT(seen.front(), 0); // the oldest went
}

TEST_F(EventLogFile, CollectionOffRecordsNothingUntilSwitchedOnAgain) {
    auto log = MakeEventLog(folder, {});
    log->SetCollectionEnabled(false);
    log->LogEvent("hidden", Params{{"x", int64_t{1}}});
    log->SetUserProperty("Type", "New");
    log->Flush();
    // A logger that has recorded nothing may have created an empty file or no file, and both are
    // accepted.
    EXPECT_TRUE(!fs::exists(folder + "/events.jsonl") || fs::file_size(folder + "/events.jsonl") == 0);
    log->SetCollectionEnabled(true);
    log->LogEvent("shown", {});
    log->Flush();
    auto lines = Lines();
    // Exactly one line also shows that what was logged while the switch was off was dropped, not
    // held back and written later.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "shown");
}

TEST_F(EventLogFile, AFullQueueDropsTheOldestAndSaysSoOnce) {
    // Declared before the logger and so destroyed after it, which lets it catch messages from the
    // logger's whole life.
    LogCapture capture;
    EventLogService::Options o;
    o.queueCapacity = 10;
    o.startPaused = true; // the writer is stuck, as on a stalled disk
    auto log = MakeEventLog(folder, o);
    for (int i = 0; i < 25; ++i)
        log->LogEvent("e", Params{{"i", int64_t{i}}});
    // The flush gets the queue onto the disk even though the writer started paused.
    log->Flush();

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 10u);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(lines[k]["params"]["i"]["int"], 15 + k);
    // One message covers all 15 losses. A warning for each dropped event would flood the console
    // log just when the writer is behind.
    EXPECT_EQ(capture.Count("event queue was full"), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "dropped the oldest 15 events"));

    // Once the writer keeps up nothing more is dropped or said.
    for (int i = 0; i < 5; ++i)
        log->LogEvent("later", {});
    log->Flush();
    // The 10 lines from before and the 5 new ones, with the warning count still at one.
    EXPECT_EQ(Lines().size(), 15u);
    EXPECT_EQ(capture.Count("event queue was full"), 1);
}

TEST_F(EventLogFile, AnUnwritableFolderIsReportedAndNeverCrashes) {
    // A file where the folder should be: nothing can be created under it, root or not.
    std::string blocked = folder + "/blocked";
    Spit(blocked, "x");
    LogCapture capture;
    {
        auto log = MakeEventLog(blocked, {});
        log->LogEvent("a", {});
        log->LogEvent("b", {});
        log->Flush();
    }
    // Counted after the inner scope has ended, so the destructor's own flush is included: two
    // events, a flush and the shutdown give one report between them.
    EXPECT_EQ(capture.Count("Cannot open"), 1);
    EXPECT_EQ(Slurp(blocked), "x");
}
} // namespace
