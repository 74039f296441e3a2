// The bench's own main: Google Benchmark's runs, then one line per budget figure comparing its
// median with the target. `--budgets` runs only what the figures need and prints only those lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

enum class Better { Lower, Higher };

struct Figure {
    const char* name;
    const char* run;     // the benchmark run it comes from; null: not measured yet
    const char* counter; // a user counter of that run; null: its real time per iteration
    const char* unit;    // the unit of the target, and of the counter when there is one
    double target;
    Better better = Better::Lower;
};

// The speed budgets, in the order of the table in docs/ARCHITECTURE.md.
const Figure kFigures[] = {
    {"battle frame drawn in software, 540x960, 60 falling objects", "BM_BattleMinuteRendered", "ms_per_frame",
     "ms", 2.0},
    {"menu frame in software", "BM_MenuFrameSoftware", "ms_per_frame", "ms", 1.0},
    {"--headless --fast --autoplay --duration 600", "BM_HeadlessAutoplayTenMinutes", "times_real_time",
     "x real time", 2000, Better::Higher},
    {"idle menu CPU in a window over a software OpenGL", "BM_IdleMenuWindow", "cpu_percent", "% CPU", 25},
    {"idle menu resident memory in a window", "BM_IdleMenuWindow", "rss_mb", "MB", 80},
    {"first frame in a window, from the launch", "BM_IdleMenuWindow", "first_frame_ms", "ms", 150},
    {"idle menu frame rate in a window", "BM_IdleMenuWindow", "fps", "fps", 59.5, Better::Higher},
    {"music track switch on the main thread", "BM_MusicTrackSwitchStreamed", nullptr, "ms", 20},
    {"a save during play, on the frame", "BM_SaveOffTheFrame", nullptr, "ms", 0.1},
    {"save codec encode, 8 lists x 20 items", "BM_SaveSerialise", nullptr, "us", 25},
    {"save codec decode, 8 lists x 20 items", "BM_LoadDeserialise", nullptr, "us", 30},
    {"simulation with 480 falling objects", "BM_BattleSimulated480", "ms_per_frame", "ms", 1.5},
    {"peak memory while drawing", "BM_BattleMinuteRendered", "peak_mb", "MB", 64},
};

double ToUnit(double value, benchmark::TimeUnit from, const std::string& unit) {
    double seconds = value / benchmark::GetTimeUnitMultiplier(from);
    if (unit == "ms") return seconds * 1e3;
    if (unit == "us") return seconds * 1e6;
    return seconds;
}

// Forwards every run to the console (unless quiet) and keeps the figures' measurements.
class BudgetReporter : public benchmark::ConsoleReporter {
  public:
    explicit BudgetReporter(bool quiet) : quiet_(quiet) {}
    std::map<std::string, std::vector<double>> values; // "run|counter" -> one per repetition

    bool ReportContext(const Context& context) override {
        return quiet_ || benchmark::ConsoleReporter::ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.run_name.str();
            for (const Figure& f : kFigures) {
                if (!f.run || !Names(name, f.run)) continue;
                if (f.counter) {
                    auto it = run.counters.find(f.counter);
                    if (it != run.counters.end()) values[Key(f)].push_back(it->second.value);
                } else {
                    values[Key(f)].push_back(ToUnit(run.GetAdjustedRealTime(), run.time_unit, f.unit));
                }
            }
        }
        if (!quiet_) benchmark::ConsoleReporter::ReportRuns(runs);
    }

    // "BM_X" names the runs "BM_X" and "BM_X/iterations:1" alike.
    static bool Names(const std::string& name, const std::string& run) {
        return name == run ||
               (name.size() > run.size() && name.compare(0, run.size(), run) == 0 && name[run.size()] == '/');
    }
    static std::string Key(const Figure& f) {
        return std::string(f.run) + "|" + (f.counter ? f.counter : "");
    }

  private:
    bool quiet_;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void PrintBudgets(const BudgetReporter& reporter) {
    std::printf("Budgets (median of the runs; target from docs/ARCHITECTURE.md):\n");
    for (const Figure& f : kFigures) {
        const char* sign = f.better == Better::Lower ? "<=" : ">=";
        auto it = f.run ? reporter.values.find(BudgetReporter::Key(f)) : reporter.values.end();
        if (it == reporter.values.end() || it->second.empty()) {
            std::printf("  %-62s not measured (target %s %g %s)\n", f.name, sign, f.target, f.unit);
            continue;
        }
        double median = Median(it->second);
        bool met = f.better == Better::Lower ? median <= f.target : median >= f.target;
        std::printf("  %-62s %10.3f %-11s target %s %g: %s\n", f.name, median, f.unit, sign, f.target,
                    met ? "met" : "not met");
    }
}

} // namespace

int main(int argc, char** argv) {
    bool budgets = false;
    bool filtered = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--budgets") == 0) {
            budgets = true;
            continue;
        }
        if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0) filtered = true;
        args.push_back(argv[i]);
    }
    // Only the runs the figures read, unless a filter was given.
    std::string filter = "--benchmark_filter=^(";
    for (const Figure& f : kFigures)
        if (f.run) filter += std::string(f.run) + "|";
    filter.back() = ')';
    filter += "(/|$)";
    if (budgets && !filtered) args.push_back(filter.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    BudgetReporter reporter(budgets);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintBudgets(reporter);
    return 0;
}
