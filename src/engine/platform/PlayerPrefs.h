#pragma once
#include <string>

// Key to int, float or text, kept in a JSON file in the data folder and replaced atomically.
class PlayerPrefs {
  public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes pending changes now (also done at quit and on pause).
    static void Save();
    // Save, ignoring the pause between retries after a failure: the last chance at quit.
    static void Flush();
    // Drops the in-memory copy so the next access reads the file again (tests: a "restart").
    static void Reload();
    static std::string FilePath();
};
