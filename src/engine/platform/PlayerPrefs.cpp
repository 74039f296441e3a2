#include "engine/platform/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"

namespace {
struct Store {
    bool loaded = false;
    bool dirty = false;
    nlohmann::json data = nlohmann::json::object();
};
Store& S() {
    static Store s;
    return s;
}

void EnsureLoaded() {
    auto& s = S();
    if (s.loaded) return;
    s.loaded = true;
    s.data = nlohmann::json::object();
    std::string bytes;
    if (!ReadFileBytes(PlayerPrefs::FilePath(), bytes)) return;
    auto parsed = nlohmann::json::parse(bytes, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Error("[PlayerPrefs] " + PlayerPrefs::FilePath() + " is unreadable; starting with empty preferences");
        return;
    }
    s.data = std::move(parsed);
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

std::string PlayerPrefs::FilePath() { return Application::persistentDataPath() + "/prefs.json"; }

int PlayerPrefs::GetInt(const std::string& key, int def) {
    auto* v = Find(key, "i");
    return v && v->is_number_integer() ? v->get<int>() : def;
}
void PlayerPrefs::SetInt(const std::string& key, int value) { Put(key, "i", value); }

float PlayerPrefs::GetFloat(const std::string& key, float def) {
    auto* v = Find(key, "f");
    return v && v->is_number() ? v->get<float>() : def;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) { Put(key, "f", value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    auto* v = Find(key, "s");
    return v && v->is_string() ? v->get<std::string>() : def;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Put(key, "s", value); }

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
    if (!s.loaded || !s.dirty) return;
    std::string err;
    if (WriteFileAtomic(FilePath(), s.data.dump(1), &err))
        s.dirty = false;
    else
        Log::Error("[PlayerPrefs] could not save " + FilePath() + ": " + err);
}

void PlayerPrefs::Reload() {
    S().loaded = false;
    S().dirty = false;
}
