#include "engine/platform/PlayerPrefs.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RetryPause.h"

namespace {
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A real store is a few kilobytes of {"key": {"t": type, "v": value}}: two levels deep.
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr int kMaxDepth = 8;
constexpr size_t kMaxEntries = 10000;

struct Store {
    bool loaded = false;
    bool dirty = false;
    // The file is there but could not be read (or kept aside): it must not be replaced.
    bool savingOff = false;
    // Saving failed and was logged; retried after a growing pause instead of every frame.
    RetryPause retry;
    nlohmann::json data = nlohmann::json::object();
};
Store& S() {
    static Store s;
    return s;
}

const std::string kTag = "[PlayerPrefs] ";

// The deepest nesting of arrays and objects, counted without parsing so that a hostile file
// is turned away before the parser builds anything; stops once past `limit`.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// One entry in the store's typed form, rebuilt clean; null when it is not one.
nlohmann::json TypedEntry(const nlohmann::json& entry) {
    if (!entry.is_object()) return nullptr;
    auto t = entry.find("t");
    auto v = entry.find("v");
    if (t == entry.end() || v == entry.end() || !t->is_string()) return nullptr;
    const auto& type = t->get_ref<const std::string&>();
    bool ok = false;
    if (type == "i") {
        // GetInt hands out an int: anything wider would be cut.
        if (v->is_number_unsigned())
            ok = v->get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
        else if (v->is_number_integer())
            ok = v->get<int64_t>() >= INT_MIN && v->get<int64_t>() <= INT_MAX;
    } else if (type == "f") {
        // GetFloat hands out a float: a double beyond its range has no value there.
        ok = v->is_number_integer() || (v->is_number_float() && std::isfinite(v->get<double>()) &&
                                        std::fabs(v->get<double>()) <= FLT_MAX);
    } else if (type == "s") {
        ok = v->is_string();
    }
    if (!ok) return nullptr;
    return {{"t", type}, {"v", *v}};
}

// Fills `out` from the file's bytes. Returns why the bytes are no store at all ("" when they
// are one); entries not in the typed form are left out one by one and counted in `dropped`.
std::string ParseStore(const std::string& bytes, nlohmann::json& out, size_t& dropped) {
    if (NestingDepth(bytes, kMaxDepth) > kMaxDepth)
        return "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    auto parsed = nlohmann::json::parse(bytes, nullptr, false);
    if (parsed.is_discarded()) return "not valid JSON";
    if (!parsed.is_object()) return "not a JSON object";
    if (parsed.size() > kMaxEntries) return "more than " + std::to_string(kMaxEntries) + " entries";
    out = nlohmann::json::object();
    dropped = 0;
    for (auto& [key, value] : parsed.items()) {
        auto entry = TypedEntry(value);
        if (entry.is_null())
            ++dropped;
        else
            out[key] = std::move(entry);
    }
    return "";
}

// Bytes that were read and found bad: kept aside like the save, then replaced by the defaults.
void SetAside(const std::string& path, const std::string& why) {
    auto& s = S();
    std::string error;
    auto aside = KeepFileAside(path, ".corrupt-", &error);
    if (aside) {
        Log::Error(kTag + path + " is unreadable (" + why + "); kept it as " +
                   std::filesystem::path(*aside).filename().string() + " and starting from defaults");
        // Saving the defaults now means the next start does not find (and keep) the same bytes again.
        s.dirty = true;
    } else {
        s.savingOff = true;
        Log::Error(kTag + path + " is unreadable (" + why + ") and could not be kept aside (" + error +
                   "); starting from defaults and not saving preferences this session");
    }
}

void EnsureLoaded() {
    auto& s = S();
    if (s.loaded) return;
    s.loaded = true;
    s.data = nlohmann::json::object();
    const std::string path = PlayerPrefs::FilePath();
    // Non-blocking and regular files only: a pipe or device named prefs.json cannot stall the start.
    auto r = ReadRegularFile(path, kMaxFileBytes);
    switch (r.status) {
    case FileReadStatus::Ok:
        break;
    case FileReadStatus::Missing:
        return;
    case FileReadStatus::Denied:
    case FileReadStatus::Failed:
        // Not corrupt, only out of reach: the player's bytes stay as they are.
        s.savingOff = true;
        Log::Error(kTag + "cannot read " + path + " (" + r.error +
                   "); starting from defaults and not saving preferences this session");
        return;
    case FileReadStatus::NotRegular:
        // Nothing to keep aside; saving fails on its own until the path is a file again, and
        // that failure is what this line already says.
        s.retry.Failed(Now());
        Log::Error(kTag + path + " is " + r.error +
                   "; starting from defaults, and preferences cannot be saved");
        return;
    case FileReadStatus::TooLarge:
        SetAside(path, r.error);
        return;
    }
    nlohmann::json data;
    size_t dropped = 0;
    std::string why = ParseStore(r.bytes, data, dropped);
    if (!why.empty()) {
        SetAside(path, why);
        return;
    }
    s.data = std::move(data);
    if (dropped > 0)
        Log::Warning(kTag + "ignored " + std::to_string(dropped) + " entr" + (dropped == 1 ? "y" : "ies") +
                     " of " + path + " that " +
                     (dropped == 1 ? "is not a preference" : "are not preferences"));
}

// Each entry is {"t": "i"|"f"|"s", "v": value} so that types survive the round trip.
const nlohmann::json* Find(const std::string& key, const char* type) {
    EnsureLoaded();
    auto it = S().data.find(key);
    if (it == S().data.end() || !it->is_object()) return nullptr;
    auto t = it->find("t");
    auto v = it->find("v");
    if (t == it->end() || v == it->end() || !t->is_string() || *t != type) return nullptr;
    return &*v;
}

void Put(const std::string& key, const char* type, nlohmann::json value) {
    EnsureLoaded();
    S().data[key] = {{"t", type}, {"v", std::move(value)}};
    S().dirty = true;
}
} // namespace

std::string PlayerPrefs::FilePath() {
    return Application::persistentDataPath() + "/prefs.json";
}

int PlayerPrefs::GetInt(const std::string& key, int def) {
    auto* v = Find(key, "i");
    return v && v->is_number_integer() ? v->get<int>() : def;
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    Put(key, "i", value);
}

float PlayerPrefs::GetFloat(const std::string& key, float def) {
    auto* v = Find(key, "f");
    return v && v->is_number() ? v->get<float>() : def;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Put(key, "f", value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    auto* v = Find(key, "s");
    return v && v->is_string() ? v->get<std::string>() : def;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Put(key, "s", value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    EnsureLoaded();
    return S().data.contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    EnsureLoaded();
    if (S().data.erase(key)) S().dirty = true;
}

void PlayerPrefs::DeleteAll() {
    EnsureLoaded();
    S().data = nlohmann::json::object();
    S().dirty = true;
}

void PlayerPrefs::Save() {
    auto& s = S();
    if (!s.loaded || !s.dirty || s.savingOff) return;
    // The engine saves at the end of every frame: after a failure, wait before trying again.
    if (s.retry.Waiting(Now())) return;
    // Compact, so re-saving never grows the file; bad UTF-8 in a text becomes U+FFFD, not a throw.
    const std::string bytes = s.data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string err;
    if (WriteFileAtomic(FilePath(), bytes, &err)) {
        s.dirty = false;
        if (s.retry.Succeeded()) Log::Info(kTag + "saving " + FilePath() + " works again");
        return;
    }
    if (s.retry.Failed(Now()))
        Log::Error(kTag + "could not save " + FilePath() + ": " + err + "; will keep trying");
}

void PlayerPrefs::Flush() {
    S().retry.SkipWait();
    Save();
}

void PlayerPrefs::Reload() {
    S() = Store{};
}
