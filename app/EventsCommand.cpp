/*
 * Prints the event log of a data folder, either its last entries or a summary. RunEvents checks
 * the arguments and picks the folder; ReadLog then collects the records from the files that
 * LogFiles lists, and Readable or PrintSummary turns them into text. Records that fail Valid are
 * dropped on reading, which is why the printing code reads time, name and value without checking
 * them again. Both outputs rely on the entries being oldest first. Results go to one stream and
 * complaints to the other, so the results can be piped on their own.
 */
#include "EventsCommand.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"

namespace fs = std::filesystem;

namespace {
using Json = nlohmann::ordered_json;

// Upper bound for --last; it fits even a 32-bit long.
constexpr long kMaxLast = 1000000;

// UsageText in CommandLine.cpp repeats this line, so the two change together.
const char* kUsage = "Usage: starfall events [--last N] [--summary] [--data-dir DIR]\n";

// One accepted record. The flag keeps the outcome of the "kind" test, so printing needn't compare
// the text again.
struct Entry {
    Json line;
    bool userProperty = false;
};

// The log's files, oldest first: events.<highest>.jsonl ... events.1.jsonl, events.jsonl.
std::vector<fs::path> LogFiles(const fs::path& folder) {
    std::vector<std::pair<long, fs::path>> rotated;
    std::error_code ec;
    // The error_code forms don't throw for file system errors: a folder that can't be listed just
    // yields no numbered files, and a failure halfway keeps those found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        const std::string head = "events.", tail = ".jsonl";
        // At least one character must stand between head and tail. "events.jsonl" has 12
        // characters, fewer than 7 + 6, so it drops out here and is added at the end. Without the
        // length test the two could share a dot and the length of the middle part would underflow.
        if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        std::string_view digits(name.data() + head.size(), name.size() - head.size() - tail.size());
        long n = 0;
        auto [ptr, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // "events.12.jsonl" gives 12; "events.1a.jsonl" and "events.0.jsonl" are passed over.
        if (err != std::errc() || ptr != digits.data() + digits.size() || n < 1) continue;
        rotated.emplace_back(n, it->path());
    }
    // Sorted by number, not by name, so that 10 comes before 2 and 2 before 1.
    std::sort(rotated.begin(), rotated.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<fs::path> files;
    for (auto& [n, p] : rotated)
        files.push_back(p);
    if (fs::exists(folder / "events.jsonl", ec)) files.push_back(folder / "events.jsonl");
    return files;
}

bool Valid(const Json& j) {
    if (!j.is_object()) return false;
    // The contains test has to come first: on a const Json, operator[] must not be used with a key
    // that is absent.
    auto text = [&](const char* key) { return j.contains(key) && j[key].is_string(); };
    if (!text("time") || !text("name") || !text("kind")) return false;
    const auto& kind = j["kind"].get_ref<const std::string&>();
    // An event may go without params, but if they are there they must be an object, because
    // Readable walks over their keys.
    if (kind == "event") return !j.contains("params") || j["params"].is_object();
    if (kind == "user_property") return text("value");
    return false;
}

std::vector<Entry> ReadLog(const fs::path& folder, std::ostream& err) {
    std::vector<Entry> entries;
    for (const auto& file : LogFiles(folder)) {
        // Binary mode leaves line ends alone on each platform; a \r before the newline is removed
        // below.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            err << "starfall events: cannot read " << file.string() << "; skipped\n";
            continue;
        }
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            // Blank lines count too, so the number in a complaint matches what an editor shows.
            ++number;
            if (!text.empty() && text.back() == '\r') text.pop_back();
            if (text.empty()) continue;
            // With false as the last argument a broken line comes back as discarded instead of
            // throwing, so it costs one record and not the whole log.
            Json j = Json::parse(text, nullptr, false);
            if (j.is_discarded() || !Valid(j)) {
                err << "starfall events: " << file.filename().string() << " line " << number
                    << ": not an event record; skipped\n";
                continue;
            }
            // Read before the move below, which empties j.
            bool user = j["kind"] == "user_property";
            entries.push_back({std::move(j), user});
        }
    }
    return entries;
}

std::string Dump(const Json& j) {
    // An indent of -1 keeps the output on one line, false leaves UTF-8 letters unescaped, and the
    // replace handler puts a substitute character for invalid bytes where the default would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "2025-01-31T09:15:02.250Z" reads as "2025-01-31 09:15:02.250".
std::string ReadableTime(const std::string& iso) {
    std::string t = iso;
    // Only a T at index 10 and a final Z are touched; text of another shape passes through.
    if (t.size() > 10 && t[10] == 'T') t[10] = ' ';
    if (!t.empty() && t.back() == 'Z') t.pop_back();
    return t;
}

// Integers bare, doubles always with a point or exponent, texts quoted: 3, 3.0 and "3" stay apart.
std::string ReadableValue(const Json& typed) {
    // A typed value is an object with a single key that names its type: {"int":3}. Other shapes,
    // or a type that doesn't fit its value, are printed as raw JSON at the end.
    if (typed.is_object() && typed.size() == 1) {
        auto first = typed.begin();
        const std::string& type = first.key();
        const Json& value = first.value();
        if (type == "int" && value.is_number_integer()) return Dump(value);
        if (type == "double" && value.is_number()) {
            std::string s = Dump(value);
            // {"double":3} dumps as "3" and becomes "3.0"; "1e+30" already shows that it is a
            // double.
            if (s.find_first_of(".eE") == std::string::npos) s += ".0";
            return s;
        }
        // JSON has no number for infinity or NaN; a double held as text is printed without quotes.
        if (type == "double" && value.is_string()) return value.get<std::string>();
        if (type == "text" && value.is_string()) return Dump(value);
    }
    return Dump(typed);
}

std::string Readable(const Entry& e) {
    const Json& j = e.line;
    std::string s = ReadableTime(j["time"].get<std::string>()) + "  ";
    if (e.userProperty) return s + "user property " + j["name"].get<std::string>() + " = " + Dump(j["value"]);
    s += j["name"].get<std::string>();
    if (j.contains("params"))
        for (const auto& [key, value] : j["params"].items())
            s += " " + key + "=" + ReadableValue(value);
    return s;
}

// The latest map points into the entries, which therefore have to stay unchanged until printing is
// done.
void PrintSummary(const std::vector<Entry>& entries, std::ostream& out) {
    std::map<std::string, long> counts;
    std::map<std::string, const Json*> latest;
    std::set<std::string> sessions;
    long events = 0;
    for (const auto& e : entries) {
        // User properties count towards the sessions too; a record without a session adds none.
        if (e.line.contains("session") && e.line["session"].is_string()) sessions.insert(e.line["session"]);
        const auto& name = e.line["name"].get_ref<const std::string&>();
        if (e.userProperty) {
            // A later record replaces an earlier one, so the newest value is left.
            latest[name] = &e.line;
        } else {
            ++counts[name];
            ++events;
        }
    }
    std::vector<std::pair<std::string, long>> sorted(counts.begin(), counts.end());
    // The map hands the names over in alphabetical order and the stable sort keeps that order
    // among equal counts: a=2, b=2, c=5 prints as c, a, b.
    std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second > b.second; });
    out << "Events: " << events << " in " << sessions.size()
        << (sessions.size() == 1 ? " session\n" : " sessions\n");
    for (const auto& [name, count] : sorted)
        out << "  " << count << "  " << name << "\n";
    out << "User properties (latest):\n";
    if (latest.empty()) out << "  none\n";
    for (const auto& [name, line] : latest)
        out << "  " << name << " = " << Dump((*line)["value"]) << "  ("
            << ReadableTime((*line)["time"].get<std::string>()) << ")\n";
}

// main passes "events" on before it sets the application's names, so they are set here, ahead of
// the path request, to arrive at the folder the game itself uses.
std::string DefaultDataFolder() {
    EngineOptions options;
    SetGameIdentity(options);
    Application::productName(options.productName);
    Application::identifier(options.identifier);
    Application::dataFolderName(options.dataFolderName);
    return Application::persistentDataPath();
}
} // namespace

int RunEvents(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    long last = 20;
    bool lastGiven = false, summary = false;
    std::string folder;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        } else if (a == "--summary") {
            summary = true;
        } else if (a == "--last" || a == "--data-dir") {
            // An empty value is refused as well, so an empty folder further down can only mean
            // that --data-dir was not given.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "starfall events: " << a << " needs a value\n" << kUsage;
                return 2;
            }
            const std::string& v = args[++i];
            if (a == "--data-dir") {
                folder = v;
                continue;
            }
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), last);
            if (ec != std::errc() || ptr != v.data() + v.size() || last < 1 || last > kMaxLast) {
                err << "starfall events: --last takes a whole number from 1 to " << kMaxLast << ", not \""
                    << v << "\"\n";
                return 2;
            }
            // Tells an explicit "--last 20" from the default of 20, which matters for the clash
            // with --summary.
            lastGiven = true;
        } else {
            err << "starfall events: unknown argument \"" << a << "\"\n" << kUsage;
            return 2;
        }
    }
    if (summary && lastGiven) {
        err << "starfall events: --last and --summary do not go together\n" << kUsage;
        return 2;
    }
    if (folder.empty()) folder = DefaultDataFolder();
    std::error_code ec;
    // Unlike a game start, this makes no folder; a missing one ends with status 1.
    if (!fs::is_directory(folder, ec)) {
        err << "starfall events: no data folder " << folder << "\n";
        return 1;
    }
    auto entries = ReadLog(folder, err);
    // Also reached when there were lines but none was valid; that still counts as success.
    if (entries.empty()) {
        out << "No events recorded in " << folder << "\n";
        return 0;
    }
    if (summary) {
        PrintSummary(entries, out);
        return 0;
    }
    // With 50 entries and --last 20 printing starts at index 30. With 5 entries it starts at 0,
    // where a plain subtraction would wrap round.
    size_t from = entries.size() > static_cast<size_t>(last) ? entries.size() - static_cast<size_t>(last) : 0;
    for (size_t i = from; i < entries.size(); ++i)
        out << Readable(entries[i]) << "\n";
    return 0;
}

int RunEventsCommand(int argc, char** argv) {
    return RunEvents(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
